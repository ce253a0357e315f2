#pragma once

// `aurelo-service moderate list|approve ID|remove ID [--data-dir DIR | --database URL]`: the
// operator's review queue of held and reported bottles and comments, on the service's own
// database. argv[0] is "moderate". The exit status: 0 done, 1 no such item, 2 a bad command line.
namespace moderation {

int runCommand(int argc, const char *const *argv);

} // namespace moderation
