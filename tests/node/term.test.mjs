// --format term against supports-color, the library terminal programs in node decide with: over
// a table of environments, into a pipe and into a terminal (script(1) gives kirumeo-cli one),
// the number of colours kirumeo-cli writes must be the level supports-color gives.
// Usage: node term.test.mjs path/to/kirumeo-cli
import { spawnSync } from 'node:child_process';
import assert from 'node:assert/strict';

let moduleUrl;
try {
  moduleUrl = import.meta.resolve('supports-color');
  await import(moduleUrl);
} catch {
  console.log('node modules missing (scripts/test installs them): skipped');
  process.exit(77);
}
const script = spawnSync('script', ['--version']);
if (script.error) {
  console.log('script(1) missing: skipped');
  process.exit(77);
}

const cli = process.argv[2];
const shellQuote = (s) => `'${s.replaceAll("'", "'\\''")}'`;

// The colours of the markup of "ab": 0 none, 1 16, 2 256, 3 24-bit.
const levelOf = (out) => {
  if (out.includes('\x1b[38;2;')) return 3;
  if (out.includes('\x1b[38;5;')) return 2;
  if (/\x1b\[9[0-7]m|\x1b\[3[0-7]m/.test(out)) return 1;
  assert.equal(out.replace(/\r?\n$/, ''), 'ab', 'no colour but the text');
  return 0;
};

const run = (env, terminal) => {
  const args = ['--stops', '#FF0000,#0000FF', '--space', 'srgb', '--format', 'term', 'ab'];
  const command = terminal ? 'script' : cli;
  const argv = terminal ? ['-qec', [cli, ...args].map(shellQuote).join(' '), '/dev/null'] : args;
  const result = spawnSync(command, argv, { env: { PATH: process.env.PATH, ...env }, encoding: 'utf8' });
  assert.equal(result.status, 0, result.stderr);
  return levelOf(result.stdout);
};

// supports-color reads process.env when it is asked, and keeps a FORCE_COLOR it has seen for
// the calls after: a fresh copy of the module for each environment.
let copies = 0;
const reference = async (env, terminal) => {
  const saved = { ...process.env };
  for (const key of Object.keys(process.env)) delete process.env[key];
  Object.assign(process.env, env);
  try {
    const { createSupportsColor } = await import(`${moduleUrl}?copy=${++copies}`);
    return createSupportsColor({ isTTY: terminal })?.level ?? 0;
  } finally {
    for (const key of Object.keys(process.env)) delete process.env[key];
    Object.assign(process.env, saved);
  }
};

const environments = [
  {},
  { TERM: 'xterm' },
  { TERM: 'xterm-256color' },
  { TERM: 'screen-256color', COLORTERM: '' },
  { TERM: 'XTERM-256COLOR' },
  { TERM: 'rxvt-unicode' },
  { TERM: 'linux' },
  { TERM: 'foot' },
  { TERM: 'dumb', COLORTERM: 'truecolor' },
  { COLORTERM: 'truecolor', TERM: 'xterm' },
  { COLORTERM: 'yes' },
  { TERM: 'xterm-kitty' },
  { TERM: 'wezterm' },
  { TERM_PROGRAM: 'iTerm.app', TERM_PROGRAM_VERSION: '3.4.1' },
  { TERM_PROGRAM: 'iTerm.app', TERM_PROGRAM_VERSION: '2.9' },
  { TERM_PROGRAM: 'Apple_Terminal' },
  { FORCE_COLOR: '0', COLORTERM: 'truecolor' },
  { FORCE_COLOR: 'false', TERM: 'xterm' },
  { FORCE_COLOR: '1' },
  { FORCE_COLOR: '2' },
  { FORCE_COLOR: '3' },
  { FORCE_COLOR: '7' },
  { FORCE_COLOR: '' },
  { FORCE_COLOR: 'true' },
  { FORCE_COLOR: ' 2x' },
  { FORCE_COLOR: '-1', TERM: 'xterm' },
  { FORCE_COLOR: 'abc', TERM: 'xterm' },
  { FORCE_COLOR: '1', TERM: 'xterm-256color' },
  { FORCE_COLOR: '3', TERM: 'xterm' },
  { FORCE_COLOR: '2', TERM: 'dumb' },
  { CI: 'true', TERM: 'xterm-256color' },
  { CI: 'true', GITHUB_ACTIONS: 'true' },
  { CI: '1', TRAVIS: '1' },
  { CI: '1', CI_NAME: 'codeship' },
  { CI: '1', FORCE_COLOR: '2' },
  { TF_BUILD: 'True', AGENT_NAME: 'agent' },
  { TEAMCITY_VERSION: '9.1.0' },
  { TEAMCITY_VERSION: '9.0.1', TERM: 'xterm' },
  { TEAMCITY_VERSION: '2023.11' },
];

const failures = [];
for (const env of environments)
  for (const terminal of [false, true]) {
    const name = `${terminal ? 'terminal' : 'pipe'} ${JSON.stringify(env)}`;
    try {
      assert.equal(run(env, terminal), await reference(env, terminal));
    } catch (error) {
      failures.push(`${name}: ${error.message}`);
    }
  }
if (failures.length) {
  console.error(failures.join('\n'));
  console.error(`${failures.length} of ${environments.length * 2} differ`);
  process.exit(1);
}
console.log(`${environments.length * 2} environments as supports-color decides`);
