#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// Every screen the frame can show, by route name and path.
namespace Routes {

enum class Presentation { Tab, Modal, ModalNoGesture, Plain };

struct Route
{
    const char16_t *name;
    const char16_t *path;
    Presentation presentation;
    const char16_t *title; // tabs only
    // The screen's QML, under the module's screens/ folder.
    const char16_t *screen;
};

// The tabs first, in tab-bar order.
inline constexpr std::array<Route, 14> ROUTES = {{
    {u"index", u"/", Presentation::Tab, u"今天", u"today/TodayScreen.qml"},
    {u"analysis", u"/analysis", Presentation::Tab, u"分析", u"analysis/AnalysisScreen.qml"},
    {u"chat", u"/chat", Presentation::Tab, u"倾诉", u"chat/ChatScreen.qml"},
    {u"history", u"/history", Presentation::Tab, u"历史", u"history/HistoryScreen.qml"},
    {u"profile", u"/profile", Presentation::Tab, u"我的", u"profile/ProfileScreen.qml"},
    {u"record", u"/record", Presentation::Modal, nullptr, u"record/RecordScreen.qml"},
    {u"auth", u"/auth", Presentation::Modal, nullptr, u"auth/AuthScreen.qml"},
    {u"forgot-password", u"/forgot-password", Presentation::Modal, nullptr, u"forgot-password/ForgotPasswordScreen.qml"},
    {u"care", u"/care", Presentation::ModalNoGesture, nullptr, u"care/CareScreen.qml"},
    {u"about", u"/about", Presentation::Plain, nullptr, u"about/AboutScreen.qml"},
    {u"bottles", u"/bottles", Presentation::Plain, nullptr, u"bottles/BottlesScreen.qml"},
    {u"report", u"/report", Presentation::Plain, nullptr, u"report/ReportScreen.qml"},
    {u"tags", u"/tags", Presentation::Plain, nullptr, u"tags/TagsScreen.qml"},
    {u"tag-differences", u"/tag-differences", Presentation::Plain, nullptr, u"analysis/TagDifferencesScreen.qml"},
}};
inline constexpr int TAB_COUNT = 5;
// The path of the tab frame itself.
inline constexpr QStringView TABS_PATH = u"/(tabs)";

// The route of a path ("/record?date=2025-01-05" is the record route), or nothing.
const Route *find(QStringView path);
// A query parameter of a path, e.g. "date".
std::optional<QString> parameter(QStringView path, QStringView name);
// The day the record screen records: the `date` parameter when it is a date key, else today.
QDate recordDate(QStringView path, QDate today);

} // namespace Routes
