#include "host/commands/command_worker.hpp"

namespace larkspire::host {

void CommandWorker::run(EndpointWork work, EndpointAnswered answered) {
  // `answered` holds the page's responder, which only the main loop may
  // touch, answer or drop. It crosses the command thread as a bare pointer
  // and is owned again only on the main loop; should the loop have ended
  // first, it is left to the end of the process rather than dropped (and so
  // answered) on the command thread.
  auto* back = new EndpointAnswered(std::move(answered));
  to_worker_([endpoint = endpoint_, work = std::move(work), to_main = to_main_, back] {
    EndpointAnswer answer = work(*endpoint);
    (void)to_main([back, answer = std::move(answer)]() mutable {
      std::unique_ptr<EndpointAnswered> owned(back);
      (*owned)(std::move(answer));
    });
  });
}

} // namespace larkspire::host
