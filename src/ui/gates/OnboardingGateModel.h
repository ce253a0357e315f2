#pragma once

#include "SettingsGateModel.h"

#include <QObject>
#include <QQmlEngine>

// The onboarding gate: the three-page introduction instead of the screen stack until the user
// finishes or skips it. Until the settings have loaded it shows the stack, so unreadable
// settings never bring the introduction back.
class OnboardingGateModel : public SettingsGateModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showsPages READ showsPages NOTIFY showsPagesChanged)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
    // 1-based; back to 1 whenever the pages appear.
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    Q_PROPERTY(bool lastPage READ lastPage NOTIFY pageChanged)
    // The forward button's text, which starts the journal on the last page.
    Q_PROPERTY(QString advanceLabel READ advanceLabel NOTIFY pageChanged)
    Q_PROPERTY(QString mood READ mood NOTIFY pageChanged)
    Q_PROPERTY(QString title READ title NOTIFY pageChanged)
    Q_PROPERTY(QString text READ text NOTIFY pageChanged)
    Q_PROPERTY(QString skipLabel READ skipLabel CONSTANT)

public:
    explicit OnboardingGateModel(QObject *parent = nullptr);

    [[nodiscard]] static QString skipLabel();

    [[nodiscard]] bool showsPages() const { return m_showsPages; }
    [[nodiscard]] static int pageCount();
    [[nodiscard]] int page() const { return m_page; }
    [[nodiscard]] bool lastPage() const { return m_page == pageCount(); }
    [[nodiscard]] QString advanceLabel() const;
    [[nodiscard]] QString mood() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString text() const;

    // The next page; on the last one it ends the introduction.
    Q_INVOKABLE void next();
    Q_INVOKABLE void skip();

Q_SIGNALS:
    void showsPagesChanged();
    void pageChanged();

protected:
    void settingsStoreChanged() override { update(); }
    void settingsHydrated() override { update(); }

private:
    void update();
    void setPage(int page);

    bool m_showsPages = false;
    int m_page = 1;
};
