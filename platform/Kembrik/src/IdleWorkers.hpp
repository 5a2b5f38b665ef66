#pragma once

namespace quenfold::kembrik {

/// OpenMP's workers spin for a while after a loop before they sleep, which suits a library that has its processors to
/// itself: the next loop finds its team awake. Where other processes, or the teams of other callers, want the same
/// processors, the spinning workers take turns with them, and every loop then waits at its end for a worker that the
/// system has set aside for a while. GOMP's workers spin only briefly where a process has more of its threads than
/// processors; so while the processors are contended, a team of sleeping threads is kept that makes it so, and once
/// they have not been for a second, it is let go.
///
/// Tells whether the processors are contended now; cheap when nothing changes.
void followContention(bool contended, double now);

/// Around a fork: once a team that is being started has started, the team's lock is held while the process forks, and
/// a child, in which the team's threads do not live on, keeps none.
void prepareSleepersForFork();
void resumeSleepersAfterFork(bool inChild);

}  // namespace quenfold::kembrik
