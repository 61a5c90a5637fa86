/** Markup that is safe to put into the document. Only `html` makes it. */
class Html {
  constructor(readonly source: string) {}
}
export type { Html };

/** What a template takes. Texts and numbers are escaped; false and null leave nothing. */
export type Content = Html | string | number | false | null | undefined | readonly Content[];

const ENTITIES: Record<string, string> = {
  "&": "&amp;",
  "<": "&lt;",
  ">": "&gt;",
  '"': "&quot;",
  "'": "&#39;",
};

function esc(text: string): string {
  return text.replace(/[&<>"']/g, (mark) => ENTITIES[mark] ?? mark);
}

export function sourceOf(content: Content): string {
  if (content instanceof Html) {
    return content.source;
  }
  if (Array.isArray(content)) {
    return content.map(sourceOf).join("");
  }
  return content === false || content === null || content === undefined ? "" : esc(String(content));
}

const unindented = new WeakMap<TemplateStringsArray, string[]>();

// A template's own line breaks are only layout: beside a tag they vanish, elsewhere they are a space.
function piecesOf(template: TemplateStringsArray): string[] {
  let pieces = unindented.get(template);
  if (!pieces) {
    pieces = template.map((piece) => piece.replace(/(?<=>)\n\s*|\n\s*(?=<)/g, "").replace(/\n\s*/g, " "));
    unindented.set(template, pieces);
  }
  return pieces;
}

/** Builds markup, escaping every value in it that is not markup already. */
export function html(template: TemplateStringsArray, ...values: Content[]): Html {
  return new Html(piecesOf(template).reduce((source, piece, i) => source + sourceOf(values[i - 1]) + piece));
}

/** A phone number, a size or a code: read left to right in every language. */
export function ltr(text: string): Html {
  return html`
    <bdi dir="ltr">${text}</bdi>
  `;
}
