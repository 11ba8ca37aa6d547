// The options of readBarcodes as vantry-scan arguments. The module parses them
// with vantry-scan's own parser, so a name, a default and an error message
// mean the same in JavaScript as on the command line and in Python.

// Switches written as a vantry-scan option when they differ from its default.
const FLAG_OPTIONS = [
  // name, default, option when not the default
  ['verifyCheckDigit', false, '--verify-check-digit'],
  ['showCheckDigit', true, '--hide-check-digit'],
  ['showStartStop', false, '--show-start-stop'],
  ['code39Extended', false, '--code39-extended'],
  ['upceToUpca', false, '--upce-to-upca'],
  ['addOns', false, '--add-ons'],
];

// Options with a value, by the vantry-scan option that takes it.
const VALUE_OPTIONS = [
  ['symbologies', '--symbologies'],
  ['count', '--count'],
  ['region', '--region'],
  ['minItfDigits', '--itf-min-digits'],
];

export const OPTION_NAMES = [
  'symbologies', 'count', 'tryHarder', 'verifyCheckDigit', 'showCheckDigit', 'showStartStop', 'code39Extended',
  'upceToUpca', 'addOns', 'minItfDigits', 'region',
];

function describe(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  if (typeof value === 'string') return JSON.stringify(value);
  if (typeof value === 'object') return value.constructor?.name ?? 'an object';
  return String(value);
}

function symbologyList(symbologies) {
  if (typeof symbologies === 'string') return symbologies;
  if (!Array.isArray(symbologies)) {
    throw new TypeError(`symbologies: expected names such as 'ean13', got ${describe(symbologies)}`);
  }
  for (const name of symbologies) {
    if (typeof name !== 'string') throw new TypeError(`symbologies: expected names such as 'ean13', got ${describe(name)}`);
  }
  return symbologies.join(',');
}

function wholeNumber(name, value) {
  if (!Number.isInteger(value)) throw new TypeError(`${name}: expected a whole number, got ${describe(value)}`);
  return String(value);
}

function regionText(region) {
  const numbers = Array.isArray(region)
    ? region
    : region !== null && typeof region === 'object'
      ? [region.x, region.y, region.width, region.height]
      : null;
  if (!numbers) throw new TypeError(`region: expected [x, y, width, height] or {x, y, width, height}, got ${describe(region)}`);
  if (numbers.length !== 4) throw new RangeError(`region: expected four numbers (x, y, width, height), got ${numbers.length}`);
  for (const n of numbers) {
    if (!Number.isInteger(n)) throw new TypeError(`region: expected whole numbers, got ${describe(n)}`);
  }
  return numbers.join(',');
}

function flag(name, value, fallback) {
  if (value === undefined) return fallback;
  if (typeof value !== 'boolean') throw new TypeError(`${name}: expected true or false, got ${describe(value)}`);
  return value;
}

/** vantry-scan arguments for the options of readBarcodes; TypeError on a wrong type or name. */
export function scanArguments(options = {}) {
  if (options === null || typeof options !== 'object') {
    throw new TypeError(`options: expected an object, got ${describe(options)}`);
  }
  for (const name of Object.keys(options)) {
    if (!OPTION_NAMES.includes(name)) {
      throw new TypeError(`unknown option '${name}' (choose from ${OPTION_NAMES.join(', ')})`);
    }
  }
  const args = [];
  const { symbologies, count = 1, region, minItfDigits } = options;
  if (symbologies !== undefined && symbologies !== null) args.push(`--symbologies=${symbologyList(symbologies)}`);
  args.push(`--count=${wholeNumber('count', count)}`);
  for (const [name, fallback, option] of FLAG_OPTIONS) {
    if (flag(name, options[name], fallback) !== fallback) args.push(option);
  }
  args.push(flag('tryHarder', options.tryHarder, true) ? '--try-harder' : '--fast');
  if (region !== undefined && region !== null) args.push(`--region=${regionText(region)}`);
  if (minItfDigits !== undefined && minItfDigits !== null) {
    args.push(`--itf-min-digits=${wholeNumber('minItfDigits', minItfDigits)}`);
  }
  return args;
}

/** The parser names the option ('--count: ...'); a JavaScript caller knows it by its option name. */
export function optionMessage(message) {
  const colon = message.indexOf(': ');
  if (colon < 0) return message;
  const row = VALUE_OPTIONS.find(([, option]) => option === message.slice(0, colon));
  return row ? `${row[0]}: ${message.slice(colon + 2)}` : message;
}
