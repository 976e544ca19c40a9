#include "OutFilterRow.h"

void OutFilterRow::timerCallback()
{
    // The timer only runs while a spectrum is shown; nothing switches one on yet.
}
