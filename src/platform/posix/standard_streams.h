#pragma once

namespace platform {

/// Opens each of the descriptors 0, 1 and 2 that is closed on /dev/null, so that no file the
/// program opens later (a pipe, AE.BAT) takes a standard stream's number. Called first thing.
/// A closed standard output that `output_must_arrive` is opened for reading only, so that a
/// write to it still fails as one to the closed stream does (EBADF) and is reported.
void OpenClosedStandardStreams(bool output_must_arrive);

}  // namespace platform
