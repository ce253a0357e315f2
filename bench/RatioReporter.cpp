/*
 * Gathers medians and byte counters while results arrive, then prints the figures at the end,
 * since a figure's floor may be reported before or after its measured benchmark.
 */
#include "RatioReporter.h"

#include <cstdio>

RatioReporter::RatioReporter(std::vector<Figure> figures)
    : m_figures(std::move(figures))
{ }

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        // Without repetitions there is no median aggregate, so such a benchmark yields no figure.
        if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
            continue;
        // The adjusted time is in the run's own unit: 2.5 ms divided by 1000 is 0.0025 s, stored
        // below as 2.5.
        const double seconds =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        // The run name carries the options too ("BM_X/3650/min_time:0.200/repeats:7"); keep the
        // function and its argument.
        m_medianMs[run.run_name.function_name + '/' + run.run_name.args] = seconds * 1000.0;
        for (const auto &[name, counter] : run.counters) {
            if (name.rfind("bytes:", 0) == 0)
                m_bytes[name.substr(6)] = counter.value;
        }
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    // The table may end inside a colour escape: start the figures on a line of their own.
    std::printf("\033[0m\n");
    for (const Figure &figure : m_figures) {
        const auto measured = m_medianMs.find(figure.measured);
        // A benchmark left out of this run drops its figure; a missing floor drops only the floor
        // and ratio lines.
        if (measured == m_medianMs.end())
            continue;
        std::printf("time: %s %.3f\n", figure.name.c_str(), measured->second);
        if (figure.floor.empty())
            continue;
        const auto floor = m_medianMs.find(figure.floor);
        if (floor != m_medianMs.end() && floor->second > 0) {
            // With a floor of 2 ms counted 10 times, a measured 25 ms gives 25 / 20 = 1.25.
            const double floorMs = floor->second * figure.floorTimes;
            std::printf("time: %s_floor %.3f\n", figure.name.c_str(), floorMs);
            std::printf("ratio: %s %.2f\n", figure.name.c_str(), measured->second / floorMs);
        }
    }
    for (const auto &[name, bytes] : m_bytes)
        std::printf("bytes: %s %.0f\n", name.c_str(), bytes);
    std::fflush(stdout);
}
