// The test sheet's arithmetic away from the page: what takes longer than a
// keystroke (the uncertainty's draws, the star test, the pictures, a large
// log read or added to) runs here, so that the page answers every key at
// once. The page sends { id, lane, call, args } and gets back { id, answer }
// (and `rgba`, the pixels of a picture); within a lane only the latest
// request counts: one that a newer request of its lane overtook before it
// ran is answered { id, dropped: true }, unrun. A request with no lane (the
// log's) is always run, before any lane's.
'use strict';

importScripts('sheet-core-client.js');

const ready = FoucaultSheetClient.load().then((core) => {
  postMessage({ ready: true });
  return core;
}, (error) => {
  postMessage({ broken: String((error && error.message) || error) });
  throw error;
});

const inOrder = [];
const latest = new Map();
let scheduled = false;

// Runs after the messages already queued have come in, so that a lane's
// requests typed in a burst cost one run.
function schedule() {
  if (scheduled) return;
  scheduled = true;
  setTimeout(runNext, 0);
}

async function runNext() {
  scheduled = false;
  let core;
  try {
    core = await ready;
  } catch (e) {
    return;
  }
  let request = inOrder.shift();
  if (!request) {
    const [lane] = latest.keys();
    if (lane === undefined) return;
    request = latest.get(lane);
    latest.delete(lane);
  }
  try {
    const answer = core[request.call](...request.args);
    if (request.call === 'picture') {
      postMessage({ id: request.id, answer: answer.answer, rgba: answer.rgba }, [answer.rgba.buffer]);
    } else {
      postMessage({ id: request.id, answer });
    }
  } catch (error) {
    postMessage({ id: request.id, answer: { error: String((error && error.message) || error) } });
  }
  if (inOrder.length || latest.size) schedule();
}

onmessage = (event) => {
  const request = event.data;
  if (request.lane) {
    const overtaken = latest.get(request.lane);
    if (overtaken) postMessage({ id: overtaken.id, dropped: true });
    latest.set(request.lane, request);
  } else {
    inOrder.push(request);
  }
  schedule();
};
