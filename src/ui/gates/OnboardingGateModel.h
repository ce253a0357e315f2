#pragma once

#include "storage/HydrationWait.h"
#include "desktop/SettingsStore.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>

#include <functional>

// The onboarding gate: the three-page introduction instead of the screen stack until the user
// finishes or skips it. Until the settings have loaded it shows the stack, so unreadable
// settings never bring the introduction back.
class OnboardingGateModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(
        SettingsStore *settings READ settings WRITE setSettings NOTIFY settingsChanged REQUIRED)
    Q_PROPERTY(bool hydrated READ hydrated NOTIFY hydratedChanged)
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

    [[nodiscard]] SettingsStore *settings() const { return m_settings; }
    void setSettings(SettingsStore *settings);
    [[nodiscard]] bool hydrated() const { return m_hydrated; }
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

    void classBegin() override { }
    void componentComplete() override;

Q_SIGNALS:
    void settingsChanged();
    void hydratedChanged();
    void showsPagesChanged();
    void pageChanged();

private:
    void waitForSettings();
    void markHydrated();
    void update();
    void setPage(int page);

    QPointer<SettingsStore> m_settings;
    HydrationWait m_settingsWait;
    bool m_completed = false;
    bool m_hydrated = false;
    bool m_showsPages = false;
    int m_page = 1;
};
