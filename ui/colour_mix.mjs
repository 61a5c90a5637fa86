// The webview cannot mix colours, so the tokens that are one colour mixed into another are mixed here, when the
// styles are built, from the tokens that they name: a change of a token cannot leave its mixes behind.

const MIX = /^color-mix\(\s*in\s+srgb\s*,(.*)\)$/s;
const SHARE = /^(.*?)\s+(\d+(?:\.\d+)?)%$/s;

/** The parts of a list between its commas, leaving those inside brackets. */
function splitTopLevel(text) {
  const parts = [""];
  let depth = 0;
  for (const character of text) {
    depth += character === "(" ? 1 : character === ")" ? -1 : 0;
    if (character === "," && depth === 0) {
      parts.push("");
    } else {
      parts[parts.length - 1] += character;
    }
  }
  return parts.map((part) => part.trim());
}

function resolved(value, tokens, seen = new Set()) {
  return value.replace(/var\((--[\w-]+)\)/g, (_, name) => {
    if (!(name in tokens) || seen.has(name)) {
      throw new Error(`a mixed colour names ${name}, which is not a token here`);
    }
    return resolved(tokens[name], tokens, new Set([...seen, name]));
  });
}

/** [red, green, blue, alpha] of a colour in the forms that the tokens use, or of a mix of two. */
function colourOf(text) {
  const value = text.trim().toLowerCase();
  const mix = MIX.exec(value);
  if (mix) {
    return mixOf(mix[1]);
  }
  if (value === "transparent") {
    return [0, 0, 0, 0];
  }
  const hex = /^#([\da-f]{3,4}|[\da-f]{6}|[\da-f]{8})$/.exec(value)?.[1];
  if (hex) {
    const digits = hex.length <= 4 ? [...hex].map((digit) => digit + digit) : hex.match(/../g);
    const [red, green, blue, alpha = 255] = digits.map((pair) => parseInt(pair, 16));
    return [red, green, blue, alpha / 255];
  }
  const rgb = /^rgba?\(([^()]*)\)$/.exec(value)?.[1];
  const channels = rgb?.split(",").map(Number);
  if (channels && (channels.length === 3 || channels.length === 4) && !channels.some(Number.isNaN)) {
    return [...channels.slice(0, 3), channels[3] ?? 1];
  }
  throw new Error(`cannot mix the colour ${text}`);
}

/** Two colours mixed in sRGB as the style sheets' color-mix() would, their alphas premultiplied. */
function mixOf(list) {
  const parts = splitTopLevel(list);
  if (parts.length !== 2) {
    throw new Error(`a mix of ${parts.length} colours: ${list}`);
  }
  const [first, second] = parts.map((part) => {
    const share = SHARE.exec(part);
    return share ? { colour: colourOf(share[1]), share: Number(share[2]) / 100 } : { colour: colourOf(part) };
  });
  first.share ??= second.share === undefined ? 0.5 : 1 - second.share;
  second.share ??= 1 - first.share;
  const total = first.share + second.share;
  if (!(total > 0)) {
    throw new Error(`a mix of nothing: ${list}`);
  }
  const [a, b] = [first.colour, second.colour];
  const [p, q] = [first.share / total, second.share / total];
  const alpha = a[3] * p + b[3] * q;
  if (alpha === 0) {
    return [0, 0, 0, 0];
  }
  const channel = (index) => (a[index] * a[3] * p + b[index] * b[3] * q) / alpha;
  // Shares that come to less than the whole leave the rest clear.
  return [channel(0), channel(1), channel(2), alpha * Math.min(total, 1)];
}

function cssOf([red, green, blue, alpha]) {
  const channels = [red, green, blue].map(Math.round);
  if (Math.round(alpha * 1000) === 1000) {
    return `#${channels.map((channel) => channel.toString(16).padStart(2, "0")).join("")}`;
  }
  return `rgba(${channels.join(", ")}, ${Math.round(alpha * 1000) / 1000})`;
}

const RULE = /([^{}]+)\{([^{}]*)\}/g;
const DECLARATION = /(--[\w-]+)\s*:\s*([^;]+);/g;

const declarationsOf = (body) =>
  Object.fromEntries([...body.matchAll(DECLARATION)].map(([, n, v]) => [n, v.trim()]));

/** The tokens that a value names, and those that they name in turn. */
function namedBy(value, tokens, names = new Set()) {
  for (const [, name] of value.matchAll(/var\((--[\w-]+)\)/g)) {
    if (!names.has(name)) {
      names.add(name);
      namedBy(tokens[name] ?? "", tokens, names);
    }
  }
  return names;
}

/**
 * The style sheet of the tokens with every color-mix() in its first rule worked out. Each later rule (another
 * theme, set on the same root element) that declares a token which a mix names gets that mix, worked out from
 * its own tokens and the first rule's.
 */
export function mixColours(css) {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, "");
  const [first] = text.matchAll(RULE);
  if (!first) {
    return css;
  }
  const base = declarationsOf(first[2]);
  const mixes = Object.entries(base).filter(([, value]) => MIX.test(value));
  let rules = 0;
  return text.replace(RULE, (_, selector, body) => {
    const own = declarationsOf(body);
    const tokens = { ...base, ...own };
    const mixed = (value) => cssOf(colourOf(resolved(value, tokens)));
    if (rules++ === 0) {
      const declarations = body.replace(DECLARATION, (declared, name, value) =>
        MIX.test(value.trim()) ? `${name}: ${mixed(value)};` : declared,
      );
      return `${selector}{${declarations}}`;
    }
    const follows = mixes.filter(([, value]) => [...namedBy(value, tokens)].some((name) => name in own));
    return `${selector}{${body}${follows.map(([name, value]) => `  ${name}: ${mixed(value)};\n`).join("")}}`;
  });
}
