#pragma once

namespace platform {

/// Opens each of the descriptors 0, 1 and 2 that is closed on /dev/null, so that no file the
/// program opens later (a pipe, AE.BAT) takes a standard stream's number. Called first thing.
void OpenClosedStandardStreams();

}  // namespace platform
