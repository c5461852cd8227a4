// The decimal mark of reals: the browser's own by default, a user's choice
// once made, kept for the next visit.

const storageKey = "padloom.decimalMark";

// The mark of the locale's number format; the converter knows "." and ",",
// and any other mark falls back to ".".
export function localeDecimalMark(locales) {
  const parts = new Intl.NumberFormat(locales).formatToParts(1.5);
  const decimal = parts.find((part) => part.type === "decimal");
  return decimal && decimal.value === "," ? "," : ".";
}

// The remembered choice, or null when none was made (or storage is off).
export function storedDecimalMark(storage) {
  try {
    const mark = storage?.getItem(storageKey);
    return mark === "." || mark === "," ? mark : null;
  } catch {
    return null;
  }
}

export function storeDecimalMark(storage, mark) {
  try {
    storage?.setItem(storageKey, mark);
  } catch {
    // Private modes may refuse storage: the choice then lasts for this visit.
  }
}
