#pragma once

#include "ResponseCurves.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// A whole response curve, one level per pixel column, to the same bits as
// calling pModeResponseDb / xModeResponseDb column by column. Column c of an
// area R runs from R.x to R.x + R.w inclusive at the frequency
// xToFrequencyExtended (c, R). That frequency and the trigonometry of its
// angle depend only on the area, so they are kept until the area changes;
// the coefficients are designed once per curve. What is left per column is
// the sections' arithmetic and one logarithm.
//
// Message thread (the painter); one evaluator per painter.
class ResponseCurveEvaluator
{
public:
    // Rebuilds the column table when the area differs from the last one (the
    // only time anything is allocated).
    void setArea (juce::Rectangle<int> area);

    juce::Rectangle<int> getArea() const noexcept { return area; }
    int getNumColumns() const noexcept { return (int) frequencies.size(); }
    int getFirstColumn() const noexcept { return area.getX(); }
    float getFrequency (int index) const noexcept { return frequencies[(size_t) index]; }

    // The levels of the area's columns in order, valid until the next call.
    const float* pModeCurve (float hpFreq, float lpFreq, float bellFreq, float bellGainDb, float bellQ,
                             float hpQ, float lpQ) noexcept;
    const float* xModeCurve (float bassTiltFreq, float bassTiltGainDb, float bellFreq, float bellGainDb,
                             float bellQ, float trebTiltFreq, float trebTiltGainDb) noexcept;

private:
    juce::Rectangle<int> area;
    bool hasArea = false;
    std::vector<float> frequencies;
    std::vector<ColumnTrig> trig;
    std::vector<float> levels;
};
