package zortest.typed;

// The class that threads race to look up first. Its initialiser takes a
// moment, so that racers pile up inside the lookup.
public class Race {
  static {
    try {
      Thread.sleep(20);
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
    }
  }

  public static int plusOne(int v) { return v + 1; }
}
