// The spatial index of a drawing list (app/web/site/index.js): what a part of
// the board holds, and the topmost element under a point by each kind's own
// geometry, against a plain reckoning over every element.
import assert from 'node:assert/strict';
import path from 'node:path';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const site = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../app/web/site');
createRequire(import.meta.url)(path.join(site, 'index.js'));
const { build, boxOf, kinds } = globalThis.padloomIndex;

// A layer of the drawing list from [kind, ...values] entries, labels as
// ['label', x, y, size, rotation, text].
function layer(name, entries) {
  const numbers = [];
  let texts = '';
  for (const [kind, ...values] of entries) {
    if (kind === 'label') {
      const text = values.pop();
      numbers.push(kinds.Label, ...values, text.length);
      texts += text;
    } else {
      numbers.push(kinds[kind], ...values);
    }
  }
  return { name, numbers: Float64Array.from(numbers), texts };
}

describe('hitTest: each kind by its own geometry', () => {
  // One element alone on its layer; each row a point, a tolerance and whether it hits.
  const cases = [
    ['Line', [0, 0, 100, 0, 10], [[50, 4, 0, true], [50, 6, 0, false], [50, 6, 1, true], [104, 0, 0, true],
      [104, 4, 0, false], [-3, -3, 0, true]]],
    ['zero-length line', ['Line', 20, 20, 20, 20, 8], [[20, 20, 0, true], [23, 2 + 20, 0, true], [25, 20, 0, false]]],
    // A quarter from 0° to 90° counter-clockwise on the board: on screen, up and right of the centre.
    ['Arc', [0, 0, 50, 0, 90, 4], [[35.36, -35.36, 0, true], [35.36, 35.36, 0, false], [-35.36, -35.36, 0, false],
      [0, 0, 0, false], [50, -1.5, 0, true], [50, 1.5, 0, true], [50, 3, 0, false], [56, -1, 0, false], [56, -1, 5, true]]],
    // From 300° through 0° to 60°: across the start of the turn.
    ['Arc', [0, 0, 50, 300, 120, 2], [[50, 0, 0, true], [25, 43.3, 0, true], [25, -43.3, 0, true], [-50, 0, 0, false]]],
    ['Arc', [0, 0, 50, 45, 360, 2], [[-50, 0, 0, true], [0, 50, 0, true], [0, 0, 0, false]]],
    ['Shape', [0, 0, 40, 20, 1, 0], [[39, 0, 0, true], [0, 19, 0, true], [30, 15, 0, false], [41, 0, 2, true]]],
    ['Shape', [0, 0, 40, 20, 2, 5], [[39, 19, 0, true], [0, 0, 0, true], [41, 0, 0, false], [41, 0, 2, true]]],
    // The corner cut of a 40 × 40 octagon is 40 / (2 + √2) = 11.7 from each corner.
    ['Shape', [0, 0, 20, 20, 3, 0], [[19, 0, 0, true], [19, 19, 0, false], [13, 13, 0, true], [16, 16, 0, false]]],
    ['zero-extent rectangle', ['Shape', 5, 5, 0, 10, 2, 0], [[5, 12, 0, true], [6, 5, 0, false], [6, 5, 1, true]]],
    // Three characters of size 10 from (0, 0): about 18.6 wide, up to 9 above the baseline.
    ['label', [0, 0, 10, 0, 'abc'], [[10, -4, 0, true], [10, 2, 0, true], [10, -12, 0, false], [25, -4, 0, false]]],
    // Turned a quarter clockwise on screen: the text runs downwards.
    ['label', [0, 0, 10, 90, 'abc'], [[4, 10, 0, true], [10, -4, 0, false], [-2, 15, 0, true], [4, -3, 0, false]]],
  ];
  for (const [name, element, points] of cases) {
    const [kind, values] = typeof element[0] === 'string' ? [element[0], element.slice(1)] : [name, element];
    test(`${name} ${values.join(' ')}`, () => {
      const index = build([layer('1', [[kind, ...values]])]);
      for (const [x, y, tolerance, hits] of points) {
        const hit = index.hitTest(x, y, tolerance, null);
        assert.equal(hit !== null, hits, `(${x}, ${y}) within ${tolerance}`);
        if (hits) assert.deepEqual(hit, { id: 0, layer: '1', index: 0, kind: kinds[kind === 'label' ? 'Label' : kind] });
      }
    });
  }
});

describe('hitTest: the topmost of what is shown', () => {
  const layers = [
    layer('1', [['Shape', 0, 0, 30, 30, 2, 0], ['Line', -50, 0, 50, 0, 4]]),
    layer('16', [['Line', 0, -50, 0, 50, 4], ['Arc', 100, 100, 10, 0, 360, 1]]),
    layer('17', [['label', -5, 2, 6, 0, 'R1'], ['Line', 0, 0, 0, 0, 2]]),
  ];
  const index = build(layers);
  const cases = [
    // point, layers shown, expected (layer, index)
    [[0, 0], null, ['17', 1]],
    [[0, 0], ['1', '16', '17'], ['17', 1]],
    [[-4, 0], null, ['17', 0]],
    [[0, 0], ['1', '16'], ['16', 0]],
    [[0, 0], new Set(['1']), ['1', 1]],
    [[20, 20], null, ['1', 0]],
    [[20, 20], ['16', '17'], null],
    [[40, 0], ['1'], ['1', 1]],
    [[0, 0], [], null],
    [[110, 100], null, ['16', 1]],
  ];
  for (const [[x, y], shown, expected] of cases) {
    test(`(${x}, ${y}) with ${shown ? [...shown].join(',') || 'no layer' : 'every layer'} shown`, () => {
      const hit = index.hitTest(x, y, 0, shown);
      assert.deepEqual(hit && [hit.layer, hit.index], expected);
    });
  }

  test('ids run in painting order and name each element back', () => {
    assert.equal(index.count, 6);
    const seen = [];
    for (let id = 0; id < index.count; id++) seen.push([index.layerOf(id), index.indexOf(id)]);
    assert.deepEqual(seen, [['1', 0], ['1', 1], ['16', 0], ['16', 1], ['17', 0], ['17', 1]]);
    assert.deepEqual(index.element(4), { id: 4, layer: '17', index: 0, kind: kinds.Label, values: [-5, 2, 6, 0, 2], text: 'R1' });
    assert.deepEqual(index.element(3).values, [100, 100, 10, 0, 360, 1]);
    assert.equal(index.offsetOf(1), 7);
  });
});

describe('query: what a part of the board holds', () => {
  // A board of many elements of every kind, some spanning it, on three
  // layers; the answers compared with every element's box looked at in turn.
  function randomBoard(seed, count) {
    let state = seed;
    const random = () => ((state = (state * 1103515245 + 12345) % 2147483648) / 2147483648);
    const layers = ['1', '16', '17'].map((name) => ({ name, entries: [] }));
    for (let i = 0; i < count; i++) {
      const x = random() * 10000, y = random() * 6000;
      const far = random() < 0.02 ? 8000 : 200;
      const entries = layers[Math.floor(random() * 3)].entries;
      switch (i % 4) {
        case 0: entries.push(['Line', x, y, x + (random() - 0.5) * far, y + (random() - 0.5) * far, random() * 20]); break;
        case 1: entries.push(['Arc', x, y, random() * far, random() * 360, 1 + random() * 359, random() * 10]); break;
        case 2: entries.push(['label', x, y, 5 + random() * 50, random() * 360 - 180, 'T'.repeat(1 + (i % 9))]); break;
        default: entries.push(['Shape', x, y, random() * 60, random() * 60, 1 + (i % 3), random() * 10]);
      }
    }
    return layers.map(({ name, entries }) => layer(name, entries));
  }

  const layers = randomBoard(7, 6000);
  const index = build(layers);
  const boxes = [];
  for (const { numbers } of layers) {
    for (let i = 0; i < numbers.length;) {
      const kind = numbers[i];
      const size = [0, 5, 6, 5, 6][kind];
      boxes.push({ box: boxOf(kind, numbers.subarray(i + 1, i + 1 + size)) });
      i += 1 + size;
    }
  }

  test('every box: the same as the element\'s own', () => {
    assert.equal(index.count, boxes.length);
    for (let id = 0; id < index.count; id++) {
      const { left, top, right, bottom } = index.box(id);
      assert.deepEqual([left, top, right, bottom], boxes[id].box);
    }
  });

  const views = [
    [{ left: 0, top: 0, right: 10000, bottom: 6000 }, null],
    [{ left: 4000, top: 2000, right: 4400, bottom: 2300 }, null],
    [{ left: 4000, top: 2000, right: 4400, bottom: 2300 }, ['16']],
    [{ left: 9990, top: -500, right: 12000, bottom: 10 }, ['1', '17']],
    [{ left: 5000, top: 3000, right: 5000, bottom: 3000 }, null],
    [{ left: -9000, top: -9000, right: -8000, bottom: -8000 }, null],
  ];
  for (const [view, shown] of views) {
    test(`${JSON.stringify(view)} with ${shown ? shown.join(',') : 'every layer'}: each element that meets it, in order`, () => {
      const wanted = [];
      for (let id = 0; id < index.count; id++) {
        const box = boxes[id].box;
        if (shown && !shown.includes(index.layerOf(id))) continue;
        if (box[0] <= view.right && box[2] >= view.left && box[1] <= view.bottom && box[3] >= view.top) wanted.push(id);
      }
      const found = index.query(view, shown);
      assert.ok(found instanceof Uint32Array);
      assert.deepEqual([...found], wanted);
    });
  }

  test('a label\'s box holds its turned corners', () => {
    const [left, top, right, bottom] = boxOf(kinds.Label, [100, 100, 10, 90, 4]);
    // Turned a quarter clockwise on screen: 24.8 long downwards, 9 to the left and 3 to the right.
    assert.deepEqual([left, top, right, bottom].map((v) => Math.round(v * 10) / 10), [97, 100, 109, 124.8]);
  });

  test('a hit against a plain reckoning over every element', () => {
    // The topmost element whose box holds the point and whose geometry hits it,
    // found by walking every element from the top.
    let state = 11;
    const random = () => ((state = (state * 1103515245 + 12345) % 2147483648) / 2147483648);
    for (let i = 0; i < 300; i++) {
      const x = random() * 10000, y = random() * 6000;
      const hit = index.hitTest(x, y, 3, null);
      if (hit === null) {
        // Nothing hit: then no element of its own alone on a board hits either.
        for (let id = index.count - 1; id >= 0; id--) {
          const box = index.box(id);
          if (box.left - 3 > x || box.right + 3 < x || box.top - 3 > y || box.bottom + 3 < y) continue;
          const alone = build([{ ...layers[0], numbers: singleOf(id), texts: index.element(id).text }]);
          assert.equal(alone.hitTest(x, y, 3, null), null, `element ${id} at (${x}, ${y})`);
        }
        continue;
      }
      for (let id = index.count - 1; id > hit.id; id--) {
        const alone = build([{ name: '1', numbers: singleOf(id), texts: index.element(id).text }]);
        assert.equal(alone.hitTest(x, y, 3, null), null, `element ${id} above ${hit.id} at (${x}, ${y})`);
      }
    }
  });

  test('built in slices of no time at all: the same boxes, queries and hits', async () => {
    const sliced = await globalThis.padloomIndex.buildSliced(layers, 0);
    assert.equal(sliced.count, index.count);
    for (let id = 0; id < index.count; id++) assert.deepEqual(sliced.box(id), index.box(id));
    for (const [view, shown] of views) assert.deepEqual([...sliced.query(view, shown)], [...index.query(view, shown)]);
    for (let i = 0; i < 200; i++) {
      const x = (i * 37) % 10000, y = (i * 53) % 6000;
      assert.deepEqual(sliced.hitTest(x, y, 3, null), index.hitTest(x, y, 3, null));
    }
  });

  function singleOf(id) {
    const { kind, values } = index.element(id);
    return Float64Array.from([kind, ...values]);
  }
});

test('an unknown element kind is refused', () => {
  assert.throws(() => build([{ name: '1', numbers: Float64Array.from([9, 0, 0]), texts: '' }]), /unknown element kind 9/);
});
