/*
 * Holds the list of one bottle's comments as a Qt item model, filled through replace() and read by
 * views through the role names.
 */
#pragma once

#include "cloud/BottleRecords.h"

#include <QAbstractListModel>
#include <QQmlEngine>

// The comments of the bottle on show, in the service's order.
class BottlesCommentListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by BottlesCommentPanelModel")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    // Starts above Qt::UserRole, clear of Qt's own roles such as DisplayRole.
    enum Role { IdRole = Qt::UserRole + 1, ContentRole };

    explicit BottlesCommentListModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<BottleComment> &comments() const { return m_comments; }
    // Swaps the whole list; an equal one emits no signals.
    void replace(QList<BottleComment> comments);

Q_SIGNALS:
    void countChanged();

private:
    QList<BottleComment> m_comments;
};
