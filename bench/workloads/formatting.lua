local t, w, s, h = 0, 0, "", ""
for r = 1, @N@ do
  local x = 1.25
  for j = 1, 500 do
    x = x + 1.75
    local y = x / 3
    s = string.format("%.15g", y)
    w = w + tonumber(s)
    local k = j * 97
    h = string.format("%X", k)
    t = t + #s + 1 + #h
  end
end
print((t + 32768) % 65536 - 32768)
print(s)
print(h)
print(string.format("%.15g", w))
