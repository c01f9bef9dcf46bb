// The hue methods of kirumeo-cli (--hue, in oklch and hsl) against culori's interpolation with
// the matching hue fix-up: every unit's colour within one step per channel of culori's.
// Usage: node hue.test.mjs path/to/kirumeo-cli
import { execFileSync } from 'node:child_process';
import assert from 'node:assert/strict';

let culori;
try {
  culori = await import('culori');
} catch {
  console.log('node modules missing (scripts/test installs them): skipped');
  process.exit(77);
}

const cli = process.argv[2];
const fixups = {
  shorter: culori.fixupHueShorter,
  longer: culori.fixupHueLonger,
  increasing: culori.fixupHueIncreasing,
  decreasing: culori.fixupHueDecreasing,
};
// Chromatic ends with hues apart by less and more than a half turn, either way round (culori
// keeps two equal hues still under longer, where CSS turns fully, so no pair shares a hue).
const pairs = [
  ['#FF0000', '#0000FF'],
  ['#0000FF', '#FF0000'],
  ['#FF8000', '#20C0A0'],
  ['#3366CC', '#CC3399'],
  ['#E0E040', '#8020E0'],
];
const units = 9;
const text = 'x'.repeat(units);
const failures = [];

for (const space of ['oklch', 'hsl']) {
  for (const [method, fixup] of Object.entries(fixups)) {
    for (const [from, to] of pairs) {
      const out = execFileSync(
        cli,
        ['--stops', `${from},${to}`, '--space', space, '--hue', method, '--format', 'amp-hex', text],
        { encoding: 'utf8' },
      );
      const got = [...out.matchAll(/&#([0-9A-F]{6})x/g)].map((m) => m[1]);
      const mix = culori.interpolate([from, to], space, { h: { fixup } });
      try {
        assert.equal(got.length, units, out);
        got.forEach((hex, i) => {
          const want = culori.formatHex(mix(i / (units - 1))).slice(1).toUpperCase();
          for (let k = 0; k < 6; k += 2) {
            const d = Math.abs(parseInt(hex.slice(k, k + 2), 16) - parseInt(want.slice(k, k + 2), 16));
            assert.ok(d <= 1, `unit ${i}: ${hex}, culori ${want}`);
          }
        });
      } catch (error) {
        failures.push(`${space} ${method} ${from}→${to}: ${error.message}`);
      }
    }
  }
}

if (failures.length) {
  console.error(failures.join('\n'));
  process.exit(1);
}
console.log('hue methods match culori');
