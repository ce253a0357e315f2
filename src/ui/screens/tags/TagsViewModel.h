#pragma once

#include "ui/components/DialogQueue.h"
#include "ui/components/TagRow.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQmlIntegration>

#include <optional>

class TagStore;

// The tags screen: naming a new custom tag, the custom tags with their deletion after a
// confirmation, and the presets for reference. It changes nothing but the tag store.
class TagsViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The new tag's name as typed.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT)
    // Oldest first.
    Q_PROPERTY(QList<TagRow> customTags READ customTags NOTIFY customTagsChanged)
    Q_PROPERTY(QString customTitle READ customTitle NOTIFY customTagsChanged)
    Q_PROPERTY(QStringList presetNames READ presetNames CONSTANT)
    Q_PROPERTY(QString presetTitle READ presetTitle CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString newTitle READ newTitle CONSTANT)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString addLabel READ addLabel CONSTANT)
    Q_PROPERTY(QString emptyHint READ emptyHint CONSTANT)
    Q_PROPERTY(DialogQueue *dialogs READ dialogs CONSTANT)
    Q_PROPERTY(QString backLabel READ backLabel CONSTANT)

public:
    explicit TagsViewModel(QObject *parent = nullptr);

    [[nodiscard]] static QString backLabel();

    // The accessible name of a tag's delete button.
    Q_INVOKABLE static QString removeLabel(const QString &name);
    // The stores it works on.
    struct Stores
    {
        TagStore &tags;
    };
    explicit TagsViewModel(Stores stores, QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override { }

    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] static int maxNameLength();
    [[nodiscard]] QList<TagRow> customTags() const { return m_customTags; }
    [[nodiscard]] QString customTitle() const;
    [[nodiscard]] static QStringList presetNames();
    [[nodiscard]] static QString presetTitle();
    [[nodiscard]] static QString title();
    [[nodiscard]] static QString newTitle();
    [[nodiscard]] static QString placeholder();
    [[nodiscard]] static QString addLabel();
    [[nodiscard]] static QString emptyHint();
    // Names the tag asked about.
    [[nodiscard]] static QString deleteTitle(const QString &name);
    [[nodiscard]] static QString deleteMessage();
    [[nodiscard]] static QString deleteLabel();
    [[nodiscard]] DialogQueue *dialogs() { return &m_dialogs; }

    // "添加" or Enter: a name that is not blank once trimmed becomes a tag and the input empties;
    // a blank one leaves the input as typed.
    Q_INVOKABLE void confirm();
    // A trash button was pressed: asks whether to delete the tag. On "删除" it goes, and entries
    // that carry it keep its id; "取消" changes nothing.
    Q_INVOKABLE void requestDelete(const QString &id);

Q_SIGNALS:
    void nameChanged();
    void customTagsChanged();

private:
    void readTags();

    void attach(Stores stores);

    std::optional<Stores> m_stores;
    QString m_name;
    QList<TagRow> m_customTags;
    DialogQueue m_dialogs;
};
