// A lesson's check against the console report: the quantities as the
// report prints them, every comparison, and checks that are refused.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/lesson_check.js')} */
const { checkHolds, parseCheck, reportFacts } = await pageModule('lesson_check.js');

const ECHO =
  'Start Read Special Files \n' +
  'File Affine Collection tovTrans1A.txt read successfull!\n' +
  'Projection Vector (x,y,z,q) 0.5 0.3 0.2 1.5\n' +
  'Number Affine  3\n' +
  '----- Affine#1 Type 7----- Affine#2 Type 3 Parameters: 90 1 0 0 1 0 0\n' +
  '----- Affine#3 Type 6 Parameters: -10 0 0 1 0 1 1\n' +
  'Finish Read Special Files \n' +
  '===========================\n';
const FRAME = (/** @type {number} */ step, axes = true) =>
  '           Start Draw           \n' +
  (axes
    ? 'Projection Vector (x,y,z,q) (0.5 , 0.3 , 0.2 , 0.49)\n' +
      'Q 3D Projection (x,y,z) (-3 , -1.8 , -1.2)\n' +
      'Eye (x,y,z)  -1.6    5     2\n' +
      `GLOBAL STEP ${step}\n`
    : '') +
  'Gipermeridian #3 of 15\n' +
  '-----------End Draw-----------\n' +
  '==============================\n';
// The last frame half written: the one before it counts.
const REPORT = ECHO + FRAME(2) + FRAME(6) + '           Start Draw           \nProjection Vector (x,y,z,q) (9';

describe('what the report says', () => {
  test('the last whole frame and the records as echoed', () => {
    assert.deepEqual(
      Object.fromEntries(reportFacts(REPORT)),
      {
        'vector.x': 0.5, 'vector.y': 0.3, 'vector.z': 0.2, 'vector.q': 0.49,
        'qaxis.x': -3, 'qaxis.y': -1.8, 'qaxis.z': -1.2,
        'eye.x': -1.6, 'eye.y': 5, 'eye.z': 2,
        step: 6, meridian: 3, meridians: 15, records: 3,
        'record 1 type': 7,
        'record 2 type': 3, 'record 2 angle': 90,
        'record 2 param 1': 90, 'record 2 param 2': 1, 'record 2 param 3': 0, 'record 2 param 4': 0,
        'record 2 param 5': 1, 'record 2 param 6': 0, 'record 2 param 7': 0,
        'record 3 type': 6, 'record 3 angle': -10,
        'record 3 param 1': -10, 'record 3 param 2': 0, 'record 3 param 3': 0, 'record 3 param 4': 1,
        'record 3 param 5': 0, 'record 3 param 6': 1, 'record 3 param 7': 1,
      },
    );
  });
});

describe('checks both ways', () => {
  /** @type {[string, boolean][]} */
  const cases = [
    ['step == 6', true],
    ['step == 2', false],
    ['step != 2', true],
    ['vector.q < 0.5', true],
    ['vector.q < 0.49', false],
    ['vector.q <= 0.49', true],
    ['qaxis.x > -3', false],
    ['qaxis.x >= -3', true],
    ['eye.y == 5', true],
    ['meridian == 3 and meridians == 15', true],
    ['meridian == 3 and meridians == 14', false],
    ['record 2 angle == 90', true],
    ['record 2 angle == 9e1', true],
    ['record 3 angle == -10 and record 3 param 7 == 1', true],
    ['record 1 angle == 0', false],
    ['record 4 type == 1', false],
    ['records == 3', true],
  ];
  for (const [check, holds] of cases) {
    test(`${check}: ${holds ? 'holds' : 'fails'}`, () => {
      assert.equal(checkHolds(parseCheck(check), REPORT), holds);
    });
  }

  test('what the report does not show fails every condition on it', () => {
    const hidden = ECHO + FRAME(6, false);
    assert.equal(checkHolds(parseCheck('step == 6'), hidden), false);
    assert.equal(checkHolds(parseCheck('step != 6'), hidden), false);
    assert.equal(checkHolds(parseCheck('meridian == 3'), hidden), true);
    assert.equal(checkHolds(parseCheck('step == 0'), ''), false);
  });
});

describe('checks refused', () => {
  /** @type {[string, RegExp][]} */
  const cases = [
    ['step = 6', /compares nothing/],
    ['step 6', /compares nothing/],
    ['steps == 6', /no quantity/],
    ['vector.w == 1', /no quantity/],
    ['qaxis.q == 1', /no quantity/],
    ['record 0 angle == 1', /no quantity/],
    ['record 2 param 8 == 1', /no quantity/],
    ['step == six', /one number/],
    ['step == 6 7', /one number/],
    ['step == 6 or step == 7', /one number/],
    ['alert(1) == 1', /no quantity/],
    ['step == 6 and', /one number/],
  ];
  for (const [check, message] of cases) {
    test(check, () => assert.throws(() => parseCheck(check), message));
  }
});
