#pragma once
// Precompiled for every target over core (cmake/PrecompiledHeaders.cmake): the standard
// library, JSON and core's value types, which nearly every file includes.
#include <algorithm>
#include <any>
#include <array>
#include <atomic>
#include <cmath>
#include <compare>
#include <condition_variable>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/civil.h"
#include "core/date_time.h"
#include "core/duration.h"
#include "core/errors.h"
#include "core/json.h"
#include "core/time_zone.h"
