// The framing that the language server and the debugger share: each message a header block
// ("Content-Length: N", an empty line) and N bytes of JSON.
export class FrameReader {
  constructor() { this.input = Buffer.alloc(0); }
  // The messages complete once `data` is added, in order.
  push(data) {
    this.input = Buffer.concat([this.input, data]);
    const messages = [];
    for (;;) {
      const end = this.input.indexOf('\r\n\r\n');
      if (end < 0) return messages;
      const length = Number(/Content-Length: *(\d+)/i.exec(this.input.subarray(0, end).toString())[1]);
      if (this.input.length < end + 4 + length) return messages;
      messages.push(JSON.parse(this.input.subarray(end + 4, end + 4 + length).toString('utf8')));
      this.input = this.input.subarray(end + 4 + length);
    }
  }
}

export function frame(message) {
  const body = Buffer.from(JSON.stringify(message), 'utf8');
  return Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`), body]);
}
