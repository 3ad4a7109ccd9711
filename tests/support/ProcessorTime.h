#pragma once
// Processor time spent by this process and by the programs it started and waited for.
// A bound on it holds on a loaded machine, where the wall clock also counts the time the
// other processes took: it catches a reader that loops or grows beyond its bounds, not a
// slow machine.
#include <QtGlobal>

#include <sys/resource.h>

namespace testsupport {

// A bound of processor time set for the unoptimised build, on this build: the sanitizers
// slow the same code some three times more.
constexpr qint64 processorBudgetMs(qint64 unoptimisedMs)
{
#if defined(__SANITIZE_ADDRESS__)
    return 3 * unoptimisedMs;
#else
    return unoptimisedMs;
#endif
}

class ProcessorClock
{
public:
    ProcessorClock() : m_start(now()) { }
    void restart() { m_start = now(); }
    qint64 elapsedMs() const { return now() - m_start; }

private:
    static qint64 ms(const rusage &u)
    {
        return (qint64(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000
            + (qint64(u.ru_utime.tv_usec) + u.ru_stime.tv_usec) / 1000;
    }
    static qint64 now()
    {
        rusage self {}, children {};
        getrusage(RUSAGE_SELF, &self);
        getrusage(RUSAGE_CHILDREN, &children);
        return ms(self) + ms(children);
    }
    qint64 m_start;
};

} // namespace testsupport
