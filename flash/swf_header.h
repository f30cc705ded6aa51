// The check of a preview movie's first bytes: which kind of SWF it is and which SWF version it
// needs. Plain file reads, so that it builds and is tested on any host.
//
//   offset  size  field
//   0       3     signature: "FWS" uncompressed, "CWS" zlib-compressed from offset 8 on
//   3       1     SWF version, accepted 3 to 11
//   4       4     FileLength, little-endian (length of the uncompressed movie)
#pragma once

#include <cstdint>
#include <string>

#include "sys/result_codes.h"

inline constexpr char kSwfUncompressed[] = "FWS";
inline constexpr char kSwfCompressed[] = "CWS";
inline constexpr std::size_t kSwfSignatureSize = 3;
inline constexpr std::size_t kSwfHeaderSize = 8;  // signature, version, FileLength
inline constexpr std::uint8_t kLowestSwfVersion = 3;
inline constexpr std::uint8_t kHighestSwfVersion = 11;

// Reads the movie's first three bytes into swfSignature. 0 for "FWS" or "CWS" (letter case
// included), -404 for anything else. A missing file gives 0 and leaves swfSignature as it was;
// a file shorter than three bytes gives -411, one that cannot be opened or read -412.
ResultCode readSWFFileFormatType(const std::string& swfFilename, std::string& swfSignature);

// Checks an uncompressed movie and records its version byte in swfVersion (0 first). 0, -404
// (signature not "FWS"), -405 (version above 11), -406 (below 3); a missing file gives 0; a
// file shorter than four bytes -411, one that cannot be opened or read -412.
ResultCode readSWFFile_FWS_Format(const std::string& fileName, std::uint8_t& swfVersion);
