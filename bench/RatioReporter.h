#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// Prints the usual console table, then one line per figure: `time: NAME MS` for the median of
// each measured benchmark and `ratio: NAME VALUE` for each benchmark over its floor, both
// measured in the same run; and `bytes: NAME N` for each counter a benchmark names "bytes:NAME".
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    struct Figure
    {
        std::string name; // e.g. "upsert_3650"
        std::string measured; // benchmark name, e.g. "BM_Upsert/3650"
        std::string floor; // empty when the figure has no floor
        // The floor counts this many times: a linear figure sets 10 with the run of a tenth the
        // size as its floor.
        double floorTimes = 1;
    };

    explicit RatioReporter(std::vector<Figure> figures);

    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    std::vector<Figure> m_figures;
    std::map<std::string, double> m_medianMs;
    std::map<std::string, double> m_bytes;
};
