// The framework's page side: one function that sends a command call to the
// host and settles with its answer. The host answers {"ok": value} or
// {"err": text}; a rejection carries the text itself, not an Error object.
(function () {
  'use strict';
  const handler = window.webkit.messageHandlers.larkspire;
  const post = handler.postMessage.bind(handler);
  const has = Object.prototype.hasOwnProperty;

  function invoke(cmd, args) {
    return post({ cmd: cmd, args: args }).then(function (reply) {
      if (reply !== null && typeof reply === 'object' && has.call(reply, 'err')) throw reply.err;
      return reply === null || typeof reply !== 'object' ? null : reply.ok;
    });
  }

  Object.defineProperty(window, '__LARKSPIRE_INTERNALS__', {
    value: Object.freeze({ invoke: invoke }),
    writable: false,
    configurable: false,
  });
})();
