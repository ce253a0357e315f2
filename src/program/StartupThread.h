#pragma once

#include <functional>

// Runs one piece of start-up work on a thread of its own with an 8 MiB stack, and waits for it.
namespace StartupThread {

inline constexpr std::size_t kStackBytes = 8 * 1024 * 1024;

enum class Result { Done, Failed, NoThread };

// Done when `work` returned true, Failed when it returned false or threw, NoThread when the
// thread could not be created.
Result run(const std::function<bool()> &work);

} // namespace StartupThread
