// The framework's page side: one function that sends a command call to the
// host and settles with its answer. The host answers with the JSON text of
// {"ok": value}, parsed here so that the value's object keys keep the host's
// order, or with the object {"err": text}; a rejection carries the text
// itself, not an Error object.
(function () {
  'use strict';
  const handler = window.webkit.messageHandlers.larkspire;
  const post = handler.postMessage.bind(handler);
  const has = Object.prototype.hasOwnProperty;
  const parse = JSON.parse;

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
      const answer = typeof reply === 'string' ? parse(reply) : reply;
      if (answer !== null && typeof answer === 'object' && has.call(answer, 'err')) throw answer.err;
      return answer === null || typeof answer !== 'object' ? null : answer.ok;
    });
  }

  Object.defineProperty(window, '__LARKSPIRE_INTERNALS__', {
    value: Object.freeze({ invoke: invoke }),
    writable: false,
    configurable: false,
  });
})();
