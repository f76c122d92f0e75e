#!/usr/bin/env node
// The game's page in headless Chromium, driven over its DevTools pipe: loads the page from a loopback
// server, taps Play, a character and the market by touch events, compares a screenshot of each stage with
// the native shot of the same stage, checks that the sound runs after the first tap, and reloads and closes
// the tab to find every stored key again.
//
//   tests/web/page-test.js PAGE_DIR NATIVE_SHOTS_DIR OUT_DIR
//
// NATIVE_SHOTS_DIR holds what tests/web/page-stages.play writes natively (shots and node trees). Prints one
// line a check and "N passed, N failed"; exits 1 when any check failed.
'use strict';
const fs = require('fs');
const path = require('path');
const { readPng, compare } = require('./png');
const { serve } = require('./serve');
const { spawn } = require('child_process');

const [pageDir, nativeDir, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: page-test.js PAGE_DIR NATIVE_SHOTS_DIR OUT_DIR');
  process.exit(2);
}
const kWidth = 960, kHeight = 640;  // the viewport: the game's design size, so design units are pixels
const kMaxMeanDifference = 12;      // mean difference a channel (0-255) allowed against the native shot
const kStepMs = 100;
let passed = 0, failed = 0;

function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (ok) passed++; else failed++;
}

// ---- Chromium over --remote-debugging-pipe: JSON messages ending in NUL, fd 3 in, fd 4 out
function launchChromium(userDir) {
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', '--remote-debugging-pipe', '--user-data-dir=' + userDir,
                 '--window-size=' + kWidth + ',' + kHeight, '--mute-audio'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');  // root has no sandbox to drop into
  const chromium = spawn(process.env.CHROMIUM || 'chromium', flags.concat(['about:blank']),
                         { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let log = '';
  chromium.stderr.on('data', data => { log += data; });
  let next = 1, buffer = '';
  const waiting = new Map(), listeners = [];
  chromium.stdio[4].on('data', data => {
    buffer += data;
    let end;
    while ((end = buffer.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffer.slice(0, end));
      buffer = buffer.slice(end + 1);
      if (message.id && waiting.has(message.id)) {
        const { resolve, reject } = waiting.get(message.id);
        waiting.delete(message.id);
        if (message.error) reject(new Error(JSON.stringify(message.error))); else resolve(message.result);
      } else {
        listeners.forEach(listen => listen(message));
      }
    }
  });
  const send = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
    const id = next++;
    waiting.set(id, { resolve, reject });
    chromium.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  });
  return { chromium, send, listeners, log: () => log };
}

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// The centre of a node's box in a native tree dump, as page pixels (design units, y from the top).
function nodeCentre(treeFile, name) {
  const find = node => node.name === name ? node : (node.children || []).map(find).find(Boolean);
  const node = find(JSON.parse(fs.readFileSync(treeFile, 'utf8')));
  if (!node) throw new Error(name + ' not in ' + treeFile);
  const [x, y, w, h] = node.box;
  return { x: x + w / 2, y: kHeight - (y + h / 2) };
}

// Every key is there again, and those the child's taps wrote (the characters chosen) hold the same values;
// launching writes the banner's keys anew (adData, scaleY) until the banner answers.
function sameKeys(after, before) {
  const read = text => new Map((text || '').split('\n').filter(Boolean).map(line => line.split('=')));
  const a = read(after), b = read(before);
  return a.size === b.size && [...b.keys()].every(key => a.has(key) && (!/^selec/.test(key) || a.get(key) === b.get(key)));
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const server = await serve(pageDir, 0);
  const url = 'http://127.0.0.1:' + server.address().port + '/';
  const userDir = fs.mkdtempSync(path.join(outDir, 'profile-'));
  const browser = launchChromium(userDir);
  const consoleLines = [];  // the page's console, written to OUT_DIR/console.txt
  browser.listeners.push(message => {
    if (message.method === 'Runtime.consoleAPICalled')
      consoleLines.push(message.params.args.map(arg => arg.value !== undefined ? arg.value : arg.description).join(' '));
    if (message.method === 'Runtime.exceptionThrown') consoleLines.push('exception: ' + JSON.stringify(message.params.exceptionDetails));
  });
  let session;
  const evaluate = async expression => {
    const reply = await browser.send('Runtime.evaluate', { expression, returnByValue: true }, session);
    return reply.result.value;
  };
  const until = async (expression, seconds, what) => {
    for (let waited = 0; waited < seconds * 1000; waited += kStepMs) {
      if (await evaluate(expression).catch(() => false)) return true;  // false while the page navigates
      await sleep(kStepMs);
    }
    check(false, what + ' (waited ' + seconds + ' s)');
    return false;
  };
  const openTab = async () => {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    session = (await browser.send('Target.attachToTarget', { targetId, flatten: true })).sessionId;
    await browser.send('Page.enable', {}, session);
    await browser.send('Runtime.enable', {}, session);
    await browser.send('Emulation.setDeviceMetricsOverride',
                       { width: kWidth, height: kHeight, deviceScaleFactor: 1, mobile: true }, session);
    await browser.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 }, session);
    return targetId;
  };
  const load = async () => {
    const started = Date.now();
    await browser.send('Page.navigate', { url }, session);
    const shown = await until('typeof Module !== "undefined" && Module.firstFrameMs > 0', 60, 'the first frame');
    return shown ? { ms: await evaluate('Module.firstFrameMs'), wall: Date.now() - started } : null;
  };
  const tap = async (point) => {
    const touch = [{ x: point.x, y: point.y, id: 0 }];
    await browser.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: touch }, session);
    await sleep(80);
    await browser.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }, session);
  };
  // Waits SECONDS of game time (frames of 1/30 s): a loaded machine drops frames, and the shots compared
  // are taken at the native run's game times.
  const gameWait = async seconds => {
    const frames = await evaluate('Module.gameFrames');
    await until('Module.gameFrames >= ' + (frames + Math.round(seconds * 30)), 10 + seconds * 4, 'the game stepping');
  };
  const scene = name => 'document.title.indexOf(' + JSON.stringify(name) + ') >= 0';
  const shoot = async (stage) => {
    const { data } = await browser.send('Page.captureScreenshot', { format: 'png' }, session);
    const file = path.join(outDir, stage + '.png');
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
    const difference = compare(readPng(fs.readFileSync(file)), readPng(fs.readFileSync(path.join(nativeDir, stage + '.png'))));
    check(difference.mean <= kMaxMeanDifference,
          stage + ': ' + file + ' against the native shot: mean difference ' + difference.mean.toFixed(2) +
          ' a channel (at most ' + kMaxMeanDifference + '), ' + (100 * difference.far).toFixed(2) + '% of pixels far off');
  };
  const storedKeys = () => evaluate('Module.ccall("marketday_stored_keys", "string", ["string"], ["/data/store.sqlite"])');

  try {
    const firstTab = await openTab();
    const start = await load();
    if (!start) throw new Error('the page did not start');
    console.log('start-up: ' + start.ms.toFixed(0) + ' ms from the navigation to the first frame');
    const names = await evaluate('document.title');
    check(await until(scene('Main menu'), 30, 'main menu') !== false, 'main menu reached (title "' + names + '")');
    await gameWait(4);
    check(await evaluate('Module.audioState()') === 'suspended', 'the sound waits for a gesture before the first tap');
    await shoot('main-menu');
    await tap(nodeCentre(path.join(nativeDir, 'main-menu.json'), 'playBtn'));
    check(await until('Module.audioState() === "running"', 5, 'sound running after the first tap'),
          'the sound runs after the first tap by touch');
    check(await until(scene('Selection'), 10, 'selection by touch'), 'selection reached by touch');
    await gameWait(3);
    await tap(nodeCentre(path.join(nativeDir, 'selection.json'), 'board3'));
    await gameWait(2);
    await shoot('selection');
    await tap(nodeCentre(path.join(nativeDir, 'selection.json'), 'fruit_btn'));
    check(await until(scene('Market'), 10, 'market by touch'), 'market reached by touch');
    await gameWait(4);
    await shoot('market');
    const costs = (await evaluate('Module.frameCosts')).slice(1).sort((a, b) => a - b);  // the first loads the menu
    const at = share => costs[Math.min(costs.length - 1, Math.floor(share * costs.length))].toFixed(2);
    console.log('web frame cost: median ' + at(0.5) + ' ms, 99th percentile ' + at(0.99) + ' ms, worst ' +
                at(1) + ' ms over ' + costs.length + ' frames (budget 33.3 ms)');

    await until('Module.saveData && Module.savesDone > 0', 10, 'stored keys copied to IndexedDB');
    await sleep(500);
    const keys = await storedKeys();
    check(/selecBoy1=bool:true/.test(keys), 'the character chosen by touch is stored (' + keys.split('\n').length + ' keys)');
    fs.writeFileSync(path.join(outDir, 'keys-before.txt'), keys);
    await evaluate('window.marketdayBeforeReload = true');
    await browser.send('Page.reload', {}, session);
    await until('!window.marketdayBeforeReload && typeof Module !== "undefined" && Module.firstFrameMs > 0', 60,
                'the first frame after a reload');
    const reloaded = await storedKeys();
    fs.writeFileSync(path.join(outDir, 'keys-reloaded.txt'), reloaded);
    check(sameKeys(reloaded, keys), 'a reload finds every stored key');
    await browser.send('Target.closeTarget', { targetId: firstTab });
    await openTab();
    await load();
    check(sameKeys(await storedKeys(), keys), 'a closed tab and a new one find every stored key');
  } catch (error) {
    check(false, 'the page test ran to its end: ' + error.message);
  } finally {
    fs.writeFileSync(path.join(outDir, 'console.txt'), consoleLines.join('\n') + '\n');
    const exited = new Promise(resolve => browser.chromium.once('exit', resolve));
    browser.chromium.kill();
    await exited;
    server.close();
    try {
      fs.rmSync(userDir, { recursive: true, force: true, maxRetries: 10 });
    } catch (error) {
      console.log('note: the browser profile ' + userDir + ' is left (' + error.code + ')');
    }
  }
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed ? 1 : 0);
}

main();
