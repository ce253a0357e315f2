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

// Whether a saved day is met by the care screen: its score is low enough, or its note speaks of
// suicide or self-harm (read on this machine; nothing is sent, nothing about it is stored).
[[nodiscard]] bool needsCare(int score, const QString &note);
