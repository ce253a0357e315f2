#pragma once

#include "RatioReporter.h"

#include <vector>

// The figures of the screen benchmarks; each bench_screen_*.cpp adds its own at start-up:
//     const FigureRegistration history{{"history_model_3650", "BM_HistoryReset/3650", "BM_Copy/3650"}};
std::vector<RatioReporter::Figure> &screenFigures();

struct FigureRegistration
{
    explicit FigureRegistration(RatioReporter::Figure figure)
    {
        screenFigures().push_back(std::move(figure));
    }
};
