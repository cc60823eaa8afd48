local a, b, c, t, s, d, e = 0, 0, 0, 0, "", 0, 0
@{
a = @I@ * 3 + 1
b = b + a - 7
if a > 0 then
  c = c + 1
end
if a < 0 then
  c = c - 1
end
s = string.sub(s, 1, 10) .. "ab"
t = t + #s
d = d + 0.5
e = d * 2 + 1
@}
print((b + 32768) % 65536 - 32768)
print(c)
print(t)
print(s)
print(string.format("%.15g", d))
print(string.format("%.15g", e))
