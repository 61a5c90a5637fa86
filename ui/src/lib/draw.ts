// Screens are described whole as markup, and the document is then changed only where it differs. So a redraw
// leaves the focus, the caret, scroll places, running animations and a click in progress alone.
import { type Content, sourceOf } from "./html";

const lastSource = new WeakMap<Element, string>();

/** Elements with the same identity among their siblings stand for the same thing in two drawings. */
function identityOf(element: Element): string {
  const key = element.getAttribute("data-key") ?? "";
  return `${element.tagName} ${element.id || element.classList[0]} ${key}`;
}

/** The present element that each wanted one continues. Those that nothing continues are removed. */
function matchChildren(present: Element, wanted: ParentNode): Map<Node, Element> {
  const spare = new Map<string, Element[]>();
  for (const child of present.children) {
    const identity = identityOf(child);
    spare.set(identity, [...(spare.get(identity) ?? []), child]);
  }
  const matches = new Map<Node, Element>();
  for (const child of wanted.children) {
    const match = spare.get(identityOf(child))?.shift();
    if (match) {
      matches.set(child, match);
    }
  }
  for (const child of [...spare.values()].flat()) {
    child.remove();
  }
  return matches;
}

function patchAttributes(present: Element, wanted: Element): void {
  for (const name of present.getAttributeNames()) {
    if (!wanted.hasAttribute(name)) {
      present.removeAttribute(name);
    }
  }
  for (const { name, value } of wanted.attributes) {
    if (present.getAttribute(name) !== value) {
      present.setAttribute(name, value);
    }
  }
}

function patchElement(present: Element, wanted: Element): void {
  if (present.isEqualNode(wanted)) {
    return;
  }
  patchAttributes(present, wanted);
  if (!wanted.hasAttribute("data-own")) {
    patchChildren(present, wanted);
  }
}

function patchChildren(present: Element, wanted: ParentNode): void {
  const matches = matchChildren(present, wanted);
  // Texts hold no state worth keeping, and without them the elements that stay need not be moved.
  for (const child of [...present.childNodes].filter((node) => node instanceof Text)) {
    child.remove();
  }
  let next = present.firstChild;
  for (const child of [...wanted.childNodes]) {
    const match = matches.get(child);
    if (match === next) {
      next = match.nextSibling;
    } else {
      present.insertBefore(match ?? child, next);
    }
    if (match) {
      patchElement(match, child as Element);
    }
  }
}

// Once typed in, a field no longer follows its attribute, and a text area never does.
function fillFields(host: Element): void {
  for (const field of host.querySelectorAll<HTMLInputElement>("input[value], textarea[value]")) {
    const value = field.getAttribute("value") ?? "";
    if (field.value !== value) {
      field.value = value;
    }
  }
}

/** The nodes that `content` describes, not yet in the document. */
export function parse(content: Content): DocumentFragment {
  return parseSource(sourceOf(content));
}

function parseSource(source: string): DocumentFragment {
  const template = document.createElement("template");
  template.innerHTML = source;
  return template.content;
}

/** Makes `host` hold `content`. The children of an element marked `data-own` are left to whoever fills it. */
export function draw(host: Element, content: Content): void {
  const source = sourceOf(content);
  if (lastSource.get(host) !== source) {
    lastSource.set(host, source);
    const focused = document.activeElement;
    patchChildren(host, parseSource(source));
    // An element that was moved among its siblings has lost the focus.
    if (focused instanceof HTMLElement && focused !== document.activeElement) {
      focused.focus({ preventScroll: true });
    }
  }
  fillFields(host);
}
