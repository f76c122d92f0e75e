#!/usr/bin/env node
// Every scenario of the suite through the headless runner built for node.js and through the native one:
// the traces must be equal byte for byte; the shots may differ by rounding: a mean difference of at most
// kMaxShotMean a colour channel, and at most kMaxShotFar of the pixels off by more than a quarter of the range
// (the edges of a turned or scaled sprite, which the wasm build's float steps land a pixel apart).
//
//   tests/web/suite.js NATIVE_BIN WEB_BIN OUT_DIR [JOBS]
//
// Prints one line a scenario that differs, the figures, and "N passed, N failed"; exits 1 when any failed.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFile } = require('child_process');
const { readPng, compare } = require('./png');

const [nativeBin, webBin, outDir, jobsText] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: suite.js NATIVE_BIN WEB_BIN OUT_DIR [JOBS]');
  process.exit(2);
}
const kMaxShotMean = 0.5, kMaxShotFar = 0.005;  // both draw with SDL's software renderer
const tests = path.resolve(__dirname, '..');
const runScenario = path.join(tests, 'run-scenario');

// The scenarios the suite runs (tests/CMakeLists.txt): tests/*.play and everything under tests/scenarios/.
function scenarios() {
  const found = fs.readdirSync(tests).filter(f => f.endsWith('.play')).map(f => path.join(tests, f));
  const walk = dir => fs.readdirSync(dir, { withFileTypes: true }).forEach(entry => {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) walk(full); else if (entry.name.endsWith('.play')) found.push(full);
  });
  walk(path.join(tests, 'scenarios'));
  return found.sort();
}

// A run in the shared folder "s", whose outputs are then moved to "n" (native) or "w" (web).
const run = (bin, play, side) => new Promise(resolve => {
  const cwd = path.join(outDir, side);
  fs.mkdirSync(cwd, { recursive: true });
  execFile(runScenario, [path.resolve(bin), play, 'out'], { cwd, maxBuffer: 64 << 20 }, (error, stdout, stderr) =>
    resolve({ status: error ? error.code || 1 : 0, stderr }));
});

// The folder run-scenario writes a scenario's outputs to.
const outputOf = (side, play) => path.join(outDir, side, 'out', path.basename(path.dirname(play)), path.basename(play, '.play'));

async function one(play, totals) {
  // Both sides write to the same folder in turn (a path drawn in a shot, a note naming the data folder, is
  // then the same on both), each moved aside when its run is over.
  const ranAs = async (bin, side) => {
    const status = await run(bin, play, 's');
    fs.rmSync(outputOf(side, play), { recursive: true, force: true });
    fs.mkdirSync(path.dirname(outputOf(side, play)), { recursive: true });
    fs.renameSync(outputOf('s', play), outputOf(side, play));
    return status;
  };
  const native = await ranAs(nativeBin, 'n');
  const web = await ranAs(webBin, 'w');
  const name = path.relative(tests, play), problems = [];
  if (native.status !== web.status) problems.push('status ' + web.status + ', native ' + native.status + ': ' + web.stderr.trim());
  const traces = ['n', 'w'].map(side => path.join(outputOf(side, play), 'trace.jsonl'));
  const [a, b] = traces.map(file => fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0));
  totals.bytes += a.length;
  totals.lines += a.toString().split('\n').length - 1;
  if (!a.equals(b)) problems.push('traces differ: diff ' + traces.join(' '));
  const shots = path.join(outputOf('n', play), 'shots');
  for (const shot of fs.existsSync(shots) ? fs.readdirSync(shots).filter(f => f.endsWith('.png')) : []) {
    const other = path.join(outputOf('w', play), 'shots', shot);
    const d = fs.existsSync(other) ? compare(readPng(fs.readFileSync(path.join(shots, shot))), readPng(fs.readFileSync(other)))
                                   : { max: 255, mean: 255, far: 1 };
    totals.shots++;
    totals.maxShot = Math.max(totals.maxShot, d.max);
    if (d.max > 0) totals.shotsOff++;
    totals.maxMean = Math.max(totals.maxMean, d.mean);
    totals.maxFar = Math.max(totals.maxFar, d.far);
    if (d.mean > kMaxShotMean || d.far > kMaxShotFar)
      problems.push('shot ' + shot + ' differs by ' + d.mean.toFixed(3) + ' a channel on average, ' +
                    (100 * d.far).toFixed(2) + '% of pixels far off');
  }
  return { name, problems };
}

async function main() {
  const list = scenarios(), jobs = Math.max(1, Math.floor(Number(jobsText || 2) / 2));
  const totals = { bytes: 0, lines: 0, shots: 0, shotsOff: 0, maxShot: 0, maxMean: 0, maxFar: 0 };
  let next = 0, passed = 0, failed = 0;
  const worker = async () => {
    while (next < list.length) {
      const result = await one(list[next++], totals);
      if (result.problems.length) {
        failed++;
        console.log('FAIL ' + result.name + ': ' + result.problems.join('; '));
      } else {
        passed++;
      }
    }
  };
  await Promise.all(Array.from({ length: jobs }, worker));
  console.log('web traces: ' + passed + ' of ' + list.length + ' scenarios equal byte for byte (' + totals.lines +
              ' trace lines, ' + totals.bytes + ' bytes); shots: ' + totals.shots + ', ' + totals.shotsOff +
              ' not identical, largest difference ' + totals.maxShot + ' a channel, largest mean ' +
              totals.maxMean.toFixed(3) + ' (bound ' + kMaxShotMean + '), most pixels far off ' +
              (100 * totals.maxFar).toFixed(2) + '% (bound ' + 100 * kMaxShotFar + '%)');
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed ? 1 : 0);
}

main();
