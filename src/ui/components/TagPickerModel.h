#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

// The tag picker's own state: the in-place row that names a new tag, and the chip width that
// keeps four chips to a row.
class TagPickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool adding READ adding NOTIFY addingChanged)
    // The new tag's name as typed.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT)
    Q_PROPERTY(QString customTagLabel READ customTagLabel CONSTANT)
    Q_PROPERTY(QString customButtonLabel READ customButtonLabel CONSTANT)
    Q_PROPERTY(QString newTagPlaceholder READ newTagPlaceholder CONSTANT)
    Q_PROPERTY(QString addLabel READ addLabel CONSTANT)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)

public:
    static constexpr int nameLimit = 8;

    explicit TagPickerModel(QObject *parent = nullptr);

    [[nodiscard]] static QString customTagLabel();
    [[nodiscard]] static QString customButtonLabel();
    [[nodiscard]] static QString newTagPlaceholder();
    [[nodiscard]] static QString addLabel();
    [[nodiscard]] static QString cancelLabel();

    // Without white space at either end; the ideographic and the no-break space count as such.
    [[nodiscard]] static QString trimmedName(const QString &name);
    // The width of each tag chip in a row `rowWidth` wide with `gap` between chips.
    Q_INVOKABLE static qreal chipWidth(qreal rowWidth, qreal gap);
    // How many chips of that width a row holds.
    Q_INVOKABLE static int chipsPerRow(qreal rowWidth, qreal gap);

    [[nodiscard]] bool adding() const { return m_adding; }
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] int maxNameLength() const { return nameLimit; }

    Q_INVOKABLE void startAdding();
    // Offers the trimmed name when it is not blank; either way the row closes.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void addingChanged();
    void nameChanged();
    void created(const QString &name);

private:
    void close();

    bool m_adding = false;
    QString m_name;
};
