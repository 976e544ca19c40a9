#pragma once

#include <fstream>
#include <malloc.h>
#include <string>

// Peak resident memory above what was resident when it was made, on Linux:
// the allocator hands its free pages back (so that using them again shows)
// and the high-water mark is set back to the resident size.
class PeakMemory
{
public:
    PeakMemory()
    {
        malloc_trim (0);
        std::ofstream ("/proc/self/clear_refs") << "5";
        start = kibibytes ("VmRSS:");
    }

    double growthInMiB() const { return (double) (kibibytes ("VmHWM:") - start) / 1024.0; }

private:
    static long kibibytes (const std::string& field)
    {
        std::ifstream status ("/proc/self/status");

        for (std::string line; std::getline (status, line);)
            if (line.rfind (field, 0) == 0)
                return std::stol (line.substr (field.size()));

        return 0;
    }

    long start = 0;
};
