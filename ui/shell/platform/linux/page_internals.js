// The framework's page side: one function that sends a command call to the
// host and settles with its answer. The host answers {"ok": value} or
// {"err": text}; a rejection carries the text itself, not an Error object.
(function () {
  'use strict';
  const handler = window.webkit.messageHandlers.larkspire;
  const post = handler.postMessage.bind(handler);
  const has = Object.prototype.hasOwnProperty;

  // Only plain JSON data is posted: WebKit cannot carry a function, a symbol
  // or a DOM node, and the call's promise would then never settle. The host
  // reads the arguments as JSON anyway; what JSON cannot express at all
  // arrives as a value that is no argument object, so the host rejects it as
  // it rejects any unreadable arguments.
  function json_data(value) {
    if (value === undefined) return undefined;
    let text;
    try {
      text = JSON.stringify(value);
    } catch (error) {
      text = undefined;
    }
    return text === undefined ? 'unreadable' : JSON.parse(text);
  }

  function invoke(cmd, args) {
    const message = { cmd: typeof cmd === 'string' ? cmd : null, args: json_data(args) };
    return post(message).then(function (reply) {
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
