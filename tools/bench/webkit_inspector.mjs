// A minimal client of WebKitGTK's remote inspector, for benchmarks of the
// desktop window: the program is started with WEBKIT_INSPECTOR_HTTP_SERVER
// set to a loopback address, and this evaluates JavaScript in its page and
// can place a script before the page's own on the next load. The program
// itself is unchanged; nothing here is part of it.
//
// WebKit's protocol wraps the page: commands for it travel inside
// Target.sendMessageToTarget to the page target the server announces.
//
// Node 20 has WebSocket only behind --experimental-websocket; a tool that
// uses this module restarts itself with the flag (withWebSocket).
import { spawn } from 'node:child_process';

// Resolves at once where WebSocket exists; elsewhere runs this program again
// with the flag, passing on an ending signal, and exits with its status.
export async function withWebSocket() {
  if (typeof WebSocket === 'function') return;
  const child = spawn(process.execPath, ['--experimental-websocket', '--no-warnings', ...process.argv.slice(1)],
    { stdio: 'inherit' });
  for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => child.kill(signal));
  const status = await new Promise((resolve) => child.on('exit', (code, signal) => resolve(code ?? (signal ? 1 : 0))));
  process.exit(status);
}

// Connects to the first page the server at address ("127.0.0.1:port") lists;
// retries while the server or its page is not there yet.
export async function connectInspector(address, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  let socketPath = null;
  while (!socketPath) {
    try {
      const list = await (await fetch(`http://${address}/`)).text();
      socketPath = /'\/socket\/(\d+\/\d+\/WebPage)'/.exec(list)?.[1] ?? null;
    } catch {
      socketPath = null;  // the server is not listening yet
    }
    if (!socketPath) {
      if (Date.now() > end) throw new Error(`no inspectable page at ${address}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  const ws = new WebSocket(`ws://${address}/socket/${socketPath}`);
  let target = null;
  let targetArrived;
  const targetReady = new Promise((resolve) => { targetArrived = resolve; });
  const pending = new Map();
  let nextId = 0;
  ws.onmessage = (event) => {
    const message = JSON.parse(event.data);
    if (message.method === 'Target.targetCreated' && message.params.targetInfo.type === 'page') {
      target = message.params.targetInfo.targetId;
      targetArrived();
    } else if (message.method === 'Target.dispatchMessageFromTarget') {
      const inner = JSON.parse(message.params.message);
      const waiting = pending.get(inner.id);
      if (!waiting) return;
      pending.delete(inner.id);
      if (inner.error) waiting.reject(new Error(`${waiting.method}: ${inner.error.message}`));
      else waiting.resolve(inner.result);
    }
  };
  await new Promise((resolve, reject) => {
    ws.onopen = resolve;
    ws.onerror = () => reject(new Error(`cannot open the inspector socket at ${address}`));
  });
  await Promise.race([targetReady, new Promise((_, reject) =>
    setTimeout(() => reject(new Error('the inspector announced no page')), Math.max(1000, end - Date.now())))]);

  const send = (method, params = {}) => new Promise((resolve, reject) => {
    const id = ++nextId;
    pending.set(id, { resolve, reject, method });
    ws.send(JSON.stringify({ id, method: 'Target.sendMessageToTarget',
      params: { targetId: target, message: JSON.stringify({ id, method, params }) } }));
  });

  return {
    send,
    // The value of expression (awaited when it is a promise), through JSON.
    // While the page is still being replaced by the one it navigates to,
    // the old page's context goes away under the command: it is tried again.
    async evaluate(expression) {
      for (let attempt = 0; ; attempt++) {
        try {
          const made = await send('Runtime.evaluate',
            { expression: `Promise.resolve(${expression}).then((v) => JSON.stringify(v))` });
          if (made.wasThrown) throw new Error(`the page threw: ${made.result.description}`);
          const settled = await send('Runtime.awaitPromise',
            { promiseObjectId: made.result.objectId, returnByValue: true });
          if (settled.wasThrown) throw new Error(`the page threw: ${settled.result.description ?? settled.result.value}`);
          const text = settled.result.value;
          return text === undefined ? undefined : JSON.parse(text);
        } catch (error) {
          if (attempt >= 50 || !/injected script|not found/i.test(error.message)) throw error;
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
      }
    },
    close: () => ws.close(),
  };
}
