// Serves built page folders on loopback, with the policy header on every
// document, the way the host serves the embedded files.
import { readFile } from 'node:fs/promises';
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { extname, join, normalize, sep } from 'node:path';
import { pagePolicy } from './policy';

const contentTypes: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.woff2': 'font/woff2',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

export interface PageServer {
  origin: string;
  close(): Promise<void>;
}

/** `mounts` maps a URL prefix ("/", "/gallery/") to the folder served under it. */
export async function startPageServer(mounts: Record<string, string>): Promise<PageServer> {
  const prefixes = Object.keys(mounts).sort((a, b) => b.length - a.length);
  const answer = async (request: IncomingMessage, response: ServerResponse) => {
    const path = decodeURIComponent(new URL(request.url ?? '/', 'http://loopback').pathname);
    // The page has no icon, but a fresh browser asks for one anyway; an empty
    // answer keeps that request out of the console errors of whichever page
    // happens to load first.
    if (path === '/favicon.ico') {
      response.writeHead(204).end();
      return;
    }
    const prefix = prefixes.find((p) => path.startsWith(p));
    if (!prefix) {
      response.writeHead(404).end();
      return;
    }
    const root = normalize(mounts[prefix]!);
    let relative = path.slice(prefix.length);
    if (relative === '' || relative.endsWith('/')) relative += 'index.html';
    const file = normalize(join(root, relative));
    if (!file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      const type = contentTypes[extname(file)] ?? 'application/octet-stream';
      const headers: Record<string, string> = { 'Content-Type': type, 'Cache-Control': 'no-store' };
      if (type.startsWith('text/html')) headers['Content-Security-Policy'] = pagePolicy;
      response.writeHead(200, headers).end(body);
    } catch {
      response.writeHead(404).end();
    }
  };
  // A throw the answer did not expect (a malformed escape in the path) ends
  // the request instead of leaving an unhandled rejection behind.
  const server: Server = createServer((request, response) => {
    answer(request, response).catch(() => response.writeHead(500).end());
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}
