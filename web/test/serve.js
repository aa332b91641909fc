// A small static web server for the page's folder: GET and HEAD of plain files, nothing else,
// with the caching web/README.md asks of a host: files named by their contents are kept for
// good, the page and the manual are asked for again every time.
// As a program: node serve.js DIR [PORT]; as a module: serve(dir, port, onServed) ->
// Promise<server>, onServed(file, bytes) called for every file sent.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8', '.png': 'image/png', '.DAT': 'application/octet-stream',
};

const HASHED = /\.[0-9a-f]{16}\.[^.]+$/;

function serve(dir, port = 0, onServed = null) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (!file.startsWith(root)) {
      res.writeHead(403).end();
      return;
    }
    if (url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': HASHED.test(path.basename(file)) ? 'public, max-age=31536000, immutable' : 'no-cache',
      });
      if (req.method === 'HEAD') return res.end();
      if (onServed) onServed(path.relative(root, file), st.size);
      fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

module.exports = {serve};

if (require.main === module) {
  const dir = process.argv[2] || '.';
  serve(dir, Number(process.argv[3] || 8000)).then((s) => {
    console.log(`serving ${dir} at http://127.0.0.1:${s.address().port}/`);
  });
}
