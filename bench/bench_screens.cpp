// The screens' redraws on a large journal: each bench_screen_*.cpp measures one screen and
// registers its figures; this file only runs them.
#include "FigureRegistry.h"

#include <QGuiApplication>

std::vector<RatioReporter::Figure> &screenFigures()
{
    static std::vector<RatioReporter::Figure> figures;
    return figures;
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(screenFigures());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
