#!/usr/bin/env node
// A static server of the game's page on the loopback address only (scripts/web, the page test).
//
//   tests/web/serve.js PAGE_DIR PORT
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.data': 'application/octet-stream' };
function serve(dir, port) {
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    } catch (error) {
      response.writeHead(400).end();
      return;
    }
    const root = path.resolve(dir), file = path.resolve(root, '.' + (name === '/' ? '/index.html' : name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(port, '127.0.0.1', () => resolve(server)));
}

module.exports = { serve };

if (require.main === module) {
  const [dir, port] = process.argv.slice(2);
  if (!dir || !/^[0-9]+$/.test(port || '')) {
    console.error('usage: serve.js PAGE_DIR PORT');
    process.exit(2);
  }
  serve(dir, Number(port));
}
