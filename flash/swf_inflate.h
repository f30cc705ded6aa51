// Expansion of a compressed ("CWS") movie into an uncompressed copy whose header the panel can
// check: the header with "FWS" in front of the inflated zlib body.
#pragma once

#include <string>

#include "sys/result_codes.h"

inline constexpr char kCompressedSegmentName[] = "compressedSWFSegment.swf";
inline constexpr char kUncompressedMovieName[] = "unCompressedSWF.swf";

// Writes folder + "compressedSWFSegment.swf" (the movie from offset 8 on) and folder +
// "unCompressedSWF.swf" ("FWS", the movie's bytes 3 to 7, the inflated body), both replaced if
// they exist, in 2048-byte blocks on both sides. 0 also when the movie does not exist; -411
// for a movie shorter than its 8-byte header; -413 when the body is no complete zlib stream;
// a file I/O error number otherwise.
ResultCode inflateSwfMovie(const std::string& movie, const std::string& folder);
