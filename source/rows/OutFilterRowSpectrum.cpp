#include "OutFilterRow.h"

void OutFilterRow::setAnalysers (SpectrumAnalyser* input, SpectrumAnalyser* output)
{
    inputAnalyser = input;
    outputAnalyser = output;
}

void OutFilterRow::setShowInSpec (bool on)
{
    showInputSpectrum = on;

    if (inputAnalyser != nullptr)
        inputAnalyser->setEnabled (on);

    updateSpectrumTimer();
    repaint();
}

void OutFilterRow::setShowOutSpec (bool on)
{
    showOutputSpectrum = on;

    if (outputAnalyser != nullptr)
        outputAnalyser->setEnabled (on);

    updateSpectrumTimer();
    repaint();
}

void OutFilterRow::updateSpectrumTimer()
{
    if (showInputSpectrum || showOutputSpectrum)
        startTimer (33);
    else
        stopTimer();
}

void OutFilterRow::timerCallback()
{
    // The spectrum refresh lands with the plot's painter.
}
