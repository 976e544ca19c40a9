/*
 * Evaluates whole response curves over a pixel area. setArea caches each column's frequency and
 * trigonometry at the fixed response rate. Each curve call then designs its sections once and
 * fills the shared levels buffer column by column.
 */
#include "ResponseCurveEvaluator.h"

#include "PlotGeometry.h"

void ResponseCurveEvaluator::setArea (juce::Rectangle<int> newArea)
{
    // hasArea lets the first call build the table even for an area equal to the default rectangle.
    if (hasArea && newArea == area)
        return;

    area = newArea;
    hasArea = true;

    // Columns run edge to edge inclusive, so width 300 gives 301 columns; a negative width gives
    // none.
    const auto columns = (size_t) juce::jmax (0, area.getWidth() + 1);
    frequencies.resize (columns);
    trig.resize (columns);
    levels.resize (columns);

    for (size_t i = 0; i < columns; ++i)
    {
        frequencies[i] = xToFrequencyExtended (area.getX() + (int) i, area);
        trig[i] = columnTrig (frequencies[i], responseSampleRate);
    }
}

const float* ResponseCurveEvaluator::pModeCurve (float hpFreq, float lpFreq, float bellFreq, float bellGainDb,
                                                 float bellQ, float hpQ, float lpQ) noexcept
{
    const PModeSections sections (hpFreq, lpFreq, bellFreq, bellGainDb, bellQ, hpQ, lpQ);

    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = powerRatioToDb (sections.powerRatio (trig[i]));

    // The result points into levels and is overwritten by the next curve call or by setArea.
    return levels.data();
}

const float* ResponseCurveEvaluator::xModeCurve (float bassTiltFreq, float bassTiltGainDb, float bellFreq,
                                                 float bellGainDb, float bellQ, float trebTiltFreq,
                                                 float trebTiltGainDb) noexcept
{
    const XModeSections sections (bassTiltFreq, bassTiltGainDb, bellFreq, bellGainDb, bellQ, trebTiltFreq, trebTiltGainDb);

    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = powerRatioToDb (sections.powerRatio (trig[i]));

    return levels.data();
}
