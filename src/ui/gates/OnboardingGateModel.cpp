/*
 * Chooses whether the introduction shows and supplies the texts of its current page. The base
 * class drives update(), which derives visibility from the stored onboarded flag. next() on the
 * last page and skip() only write that flag; neither hides the pages itself, since m_showsPages
 * changes only in update().
 */
#include "OnboardingGateModel.h"

#include "base/AssignIfChanged.h"

#include <array>

namespace {

struct Page
{
    const char *mood;
    const char *title;
    const char *text;
};

constexpr std::array pages{
    Page{"happy", "记录每天的心情",
         "用 1–10 分，花一分钟看见今天的自己。日积月累，你会更懂自己的情绪规律。"},
    Page{"calm", "极端的日子，写下原因",
         "特别好或特别糟的那天（≤2 或 ≥9 分），"
         "我们会请你写一句原因——那往往是最值得回看的线索。"},
    Page{"good", "你的心情，只属于你",
         "数据默认存在本机，登录后才云端备份。隐私优先，绝不分析或外传给任何人。"},
};

} // namespace

OnboardingGateModel::OnboardingGateModel(QObject *parent)
    : SettingsGateModel(parent)
{ }

int OnboardingGateModel::pageCount()
{
    return int(pages.size());
}

QString OnboardingGateModel::mood() const
{
    // m_page counts from 1, so page 1 reads index 0. setPage() is given only 1 or the successor of
    // a page that is not the last, which keeps the index in range.
    return QString::fromUtf8(pages.at(m_page - 1).mood);
}

QString OnboardingGateModel::title() const
{
    return QString::fromUtf8(pages.at(m_page - 1).title);
}

QString OnboardingGateModel::text() const
{
    return QString::fromUtf8(pages.at(m_page - 1).text);
}

void OnboardingGateModel::next()
{
    if (lastPage())
        skip();
    else
        setPage(m_page + 1);
}

void OnboardingGateModel::skip()
{
    if (settings())
        settings()->setOnboarded(true);
}

void OnboardingGateModel::update()
{
    const bool shows = hydrated() && settings() && !settings()->onboarded();
    if (m_showsPages == shows)
        return;
    // The page is reset before showsPagesChanged goes out, so its listeners already find page 1.
    if (shows)
        setPage(1);
    m_showsPages = shows;
    Q_EMIT showsPagesChanged();
}

void OnboardingGateModel::setPage(int page)
{
    assignIfChanged(this, m_page, page, &OnboardingGateModel::pageChanged);
}

QString OnboardingGateModel::skipLabel()
{
    return QStringLiteral("跳过");
}

QString OnboardingGateModel::advanceLabel() const
{
    return lastPage() ? QStringLiteral("开始记录") : QStringLiteral("下一步");
}
