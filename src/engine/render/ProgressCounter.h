// The counter a long render shows while it runs: "[k/n]", or "[k]" while n is not known.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

std::string ProgressCounter(uint64_t done, std::optional<uint64_t> count);
