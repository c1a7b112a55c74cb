/*
 * Catches SIGTERM and SIGINT and only stores the signal's number, which Requested() hands to
 * whoever polls it.
 */
#include "engine/platform/StopSignals.h"
#include <csignal>

namespace gh::StopSignals {
namespace {

// A type that a signal handler may write in one piece.
volatile std::sig_atomic_t requested = 0;

void OnStop(int sig) { requested = sig; }

} // namespace

void Install()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = &OnStop;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT}) sigaction(sig, &action, nullptr);
}

int Requested() { return int(requested); }

} // namespace gh::StopSignals
