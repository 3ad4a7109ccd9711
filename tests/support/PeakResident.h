#pragma once
// How far a piece of work raises the resident memory of this process at its peak: the free
// memory of the heap is given back to the system, the peak is reset to the present size
// (Linux's /proc/self/clear_refs) and read after the work.

#include <QtGlobal>

#include <functional>

// the rise in bytes; -1 when the system does not tell
qint64 peakResidentRise(const std::function<void()> &work);
