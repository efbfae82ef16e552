// The desktop front end of the local endpoint-security agent. It takes no
// arguments of its own.
#include "host/startup/lifecycle.hpp"

int main() {
  larkspire::host::run_desktop();
}
