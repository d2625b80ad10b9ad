#pragma once
// Platform seam of the importer: whether the standard error is a terminal (progress is shown there only).
namespace sim::dump {

bool stderr_is_terminal();

} // namespace sim::dump
