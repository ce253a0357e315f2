#pragma once

#include <QList>
#include <QString>

// A small thing to try when a day is hard, shown beside a low score.
struct SelfHelpItem
{
    QString icon;
    QString title;
    QString desc;
};

extern const QList<SelfHelpItem> SELF_HELP;

// Whether a score is low enough to offer the self-help suggestions.
[[nodiscard]] bool needsCare(int score);
