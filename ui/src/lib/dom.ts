const NEAR_PX = 600;

export function $<Found extends HTMLElement = HTMLElement>(selector: string): Found | null {
  return document.querySelector<Found>(selector);
}

/** An element that is known to be in the document. */
export function byId<Found extends HTMLElement = HTMLElement>(id: string): Found {
  const element = document.getElementById(id);
  if (!element) {
    throw new Error(`the page has no element "${id}"`);
  }
  return element as Found;
}

type Handler<Target, Type extends keyof DocumentEventMap> = (
  target: Target,
  event: DocumentEventMap[Type],
) => void;

/** Handles an event on or inside every element that matches `selector`, whenever that element is drawn. */
export function on<Type extends keyof DocumentEventMap, Target extends HTMLElement = HTMLElement>(
  type: Type,
  selector: string,
  handler: Handler<Target, Type>,
): void {
  document.addEventListener(type, (event) => {
    const target = event.target instanceof Element && event.target.closest<Target>(selector);
    if (target) {
      handler(target, event);
    }
  });
}

/** Hands over the value of the attribute `data-NAME` when an element that has it is clicked. */
export function onPick(name: string, handler: (value: string) => void): void {
  on("click", `[data-${name}]`, (target) => handler(target.getAttribute(`data-${name}`) ?? ""));
}

/** Whether the user is about to scroll `element` into view, or has. */
export function isNear(element: Element): boolean {
  const { top, bottom } = element.getBoundingClientRect();
  return top < window.innerHeight + NEAR_PX && bottom > -NEAR_PX;
}

/** Gives a page's main field the focus when the page has just opened, or the user is busy nowhere else. */
export function offerFocus(field: HTMLInputElement | HTMLTextAreaElement, opened: boolean): void {
  const idle = document.activeElement === document.body && document.getSelection()?.type !== "Range";
  if (opened || idle) {
    field.focus({ preventScroll: true });
  }
  if (opened) {
    field.setSelectionRange(field.value.length, field.value.length);
  }
}
