/*
 * Feeds the shared source from Qt's global generator, through one object made on first use.
 */
#include "RandomSource.h"

#include <QRandomGenerator>

namespace {

class SystemRandom final : public RandomSource
{
public:
    double uniform() override { return QRandomGenerator::global()->generateDouble(); }
};

} // namespace

RandomSource &RandomSource::system()
{
    static SystemRandom random;
    return random;
}
