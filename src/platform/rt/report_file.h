#pragma once
// The error report's file, error.log, replaced whole: the new report is
// written beside it and then put in its place, so that a full disk or a run
// killed halfway leaves the previous report, never an empty or a cut one.
#include <filesystem>
#include <string_view>

namespace rt {

// False when the new report could not be written; the previous one then
// stays as it was.
bool writeReportFile(const std::filesystem::path& file, std::string_view text);

}  // namespace rt
